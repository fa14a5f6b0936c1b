#pragma once

// A new attendance book on either engine, for tests that run the same cases on both: a new
// SQLite file in a temporary folder, or a new database on the test server (PgServer).

#include "store/RecordSet.h"
#include "store/StoreEngine.h"

#include <QTemporaryDir>
#include <memory>

namespace vantrel::test
{

class PgServer;

class EngineBook
{
public:
    // `server` (running) holds the PostgreSQL books.
    EngineBook(StoreEngine engine, PgServer& server);
    ~EngineBook();

    // False, with error(), when the book could not be created or connected.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    StoreEngine engine() const { return m_engine; }
    DbConnection& connection() { return *m_connection; }
    RecordSet& records() { return *m_records; }
    QSqlDatabase db() const { return m_connection->database(); }

    // Connects `other` to the same book, as another program would.
    bool connectAnother(DbConnection& other, StoreFailure* failure) const;

    // Runs `sql` with bound `values` on the book's connection; false when it fails.
    bool exec(const QString& sql, const QVariantList& values = {});
    // The first column of every row of `sql`, as text (NULL as "<NULL>").
    QStringList column(const QString& sql, const QVariantList& values = {});

private:
    StoreEngine m_engine;
    QTemporaryDir m_dir;
    QString m_path;
    ServerAddress m_address;
    QString m_error;
    std::unique_ptr<DbConnection> m_connection;
    std::unique_ptr<RecordSet> m_records;
};

// The engines' names for QTest rows: "sqlite", "postgres".
const char* EngineName(StoreEngine engine);

} // namespace vantrel::test
