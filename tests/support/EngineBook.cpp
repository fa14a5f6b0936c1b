/*
 * Sets up one attendance book on the chosen engine. For SQLite it creates a database file in the
 * book's own temporary folder and connects to it. For PostgreSQL it creates a freshly named
 * database on the test server and connects over its address. Any failure leaves its text in
 * m_error, which makes isReady false. Other connections reach the same book through the stored
 * path or address.
 */
#include "support/EngineBook.h"

#include "store/AttendanceDb.h"
#include "store/SqlSupport.h"
#include "support/PgServer.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace vantrel::test
{

const char* EngineName(StoreEngine engine)
{
    return engine == StoreEngine::Postgres ? "postgres" : "sqlite";
}

// m_path is built from m_dir, which works because m_dir is declared before m_path.
EngineBook::EngineBook(StoreEngine engine, PgServer& server)
    : m_engine(engine), m_path(m_dir.filePath(AttendanceDbFileName())),
      m_connection(std::make_unique<DbConnection>()), m_records(std::make_unique<RecordSet>())
{
    StoreFailure failure;
    if (engine == StoreEngine::Sqlite) {
        // Each step stops at the first failure, leaving its reason in m_error.
        if (!CreateDatabaseIfMissing(m_path, &m_error))
            return;
        ConnectAttendanceDb(*m_connection, *m_records, m_path, &m_error);
        return;
    }
    // The counter is shared by all books in the process, so each one gets its own database name:
    // book_0, book_1, and so on.
    static QAtomicInt counter;
    const QString name = QStringLiteral("book_%1").arg(counter.fetchAndAddRelaxed(1));
    if (!server.createDatabase(name, &m_error))
        return;
    m_address = server.address(name);
    if (!m_connection->connectServer(m_address, &failure)) {
        m_error = StoreFaultText(failure);
        return;
    }
    // The record set is bound only after the server connection succeeds.
    m_records->bind(*m_connection);
}

EngineBook::~EngineBook()
{
    // The records are released before the connection they were bound to.
    m_records.reset();
    m_connection.reset();
}

bool EngineBook::connectAnother(DbConnection& other, StoreFailure* failure) const
{
    return m_engine == StoreEngine::Postgres ? other.connectServer(m_address, failure)
                                             : other.connect(m_path, failure);
}

bool EngineBook::exec(const QString& sql, const QVariantList& values)
{
    QSqlError error;
    if (RunSql(db(), sql, values, &error))
        return true;
    qWarning("%s", qPrintable(error.text()));
    return false;
}

QStringList EngineBook::column(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db());
    QSqlError error;
    QStringList texts;
    if (!RunSql(query, sql, values, &error)) {
        qWarning("%s", qPrintable(error.text()));
        return texts;
    }
    // A NULL value becomes "<NULL>", so it stays distinct from an empty text.
    while (query.next())
        texts.append(query.value(0).isNull() ? QStringLiteral("<NULL>") : query.value(0).toString());
    return texts;
}

} // namespace vantrel::test
