#pragma once

#include "store/KeptStatements.h"
#include "store/ServerAddress.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"
#include "store/StoreOpen.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace vantrel
{

// The program's one connection to the attendance database.
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Checks run on a file just opened, before it is set up for the program: the access it was
    // opened with and its schema version (OpenStoreFile); false with the failure refuses the file.
    using FileCheck = std::function<bool(QSqlDatabase, StoreAccess, int version, StoreFailure*)>;

    // Opens the existing SQLite file at `path` with durable commits (a change returned from is on
    // disk); read-only when the file or its folder cannot be written (StoreOpen.h). `check`, when
    // given, runs first on the same connection; the connection is closed when it fails.
    bool connect(const QString& path, StoreFailure* failure, const FileCheck& check = {});
    // The same, with the failure as a sentence for the user.
    bool connect(const QString& path, QString* error = nullptr);
    // Opens the connection on the attendance book in a PostgreSQL database instead: an empty
    // database gets a new book, an older schema is brought up to date, a newer one is refused
    // (TooNew); Unreachable or LoginRefused when the server cannot be reached or refuses the login.
    bool connectServer(const ServerAddress& address, StoreFailure* failure);
    bool isConnected() const;
    QSqlDatabase database() const;
    StoreAccess access() const { return m_access; }
    StoreEngine engine() const;

private:
    // The connection on `driver`, added when missing; one on another driver is closed and replaced.
    // The kept statements are dropped first: the connection is about to be opened again.
    QSqlDatabase connectionOn(const QString& driver);

    static QString newName();

    QString m_name;
    StoreAccess m_access = StoreAccess::ReadWrite;
    // The busy paths' statements (both engines); dropped whenever the connection is
    // opened again, replaced or removed.
    KeptStatements m_kept;
};

enum class SourceKind { Sql = 1, Table = 2 };

// A cursor over one table or one query result. All rows of the result are read at open;
// changes are made to the current row and stored by update(), by moving to another row
// or by close(). Every operation reports whether it worked; lastError() says why not.
//
// Values always travel as bound parameters: an SQL source is a text with "?" placeholders
// and its `values`, never a text with values spliced in.
class RecordSet
{
public:
    RecordSet() = default;
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;
    ~RecordSet();

    bool bind(DbConnection& connection);

    // Kind Sql: a "select * from <table> ..." text; kind Table: a table name (all rows, stored order).
    // An open record set is closed first. The first row, if any, becomes current.
    bool open(const QString& source, SourceKind kind, const QVariantList& values = {});
    // Stores the pending changes of the current row, then closes.
    bool close();
    bool isOpen() const { return m_open; }

    int recordCount() const { return int(m_rows.size()); }
    bool hasCurrentRow() const { return m_current >= 0 && m_current < m_rows.size(); }
    bool moveNext();
    // Makes row n (0 = first) current.
    bool moveTo(int n);

    // NULL, or no current row, reads as empty text.
    QString readText(const QString& field) const;
    int readInteger(const QString& field) const;

    // An empty text stores NULL.
    bool writeText(const QString& field, const QString& text);
    bool writeNumber(const QString& field, qint64 number);
    // Stored as the text "YYYY-MM-DD HH:MM:SS", which sorts and compares as dates do.
    bool writeDateTime(const QString& field, const QDateTime& dateTime);

    // Appends an empty row and makes it current; update() inserts it and the database gives its `id`.
    bool addNew();
    bool update();

    const QString& lastError() const { return m_error; }
    // The connection the record set is bound to (invalid when unbound).
    QSqlDatabase database() const;

private:
    bool fail(const QString& error);
    bool storePending();
    bool setPending(const QString& field, const QVariant& value);
    int column(const QString& field) const;
    // The statement for `sql`, prepared once and kept; null, with the error set, when it cannot be.
    QSqlQuery* prepared(const QString& sql);
    // Drops the statement after it failed, so the next use prepares it afresh (a server connection
    // opened again no longer knows the statements prepared before).
    void forget(const QString& sql);
    void reset();

    DbConnection* m_connection = nullptr;
    bool m_open = false;
    QString m_table;
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
    bool m_adding = false;
    QHash<int, QVariant> m_pending; // column index -> new value
    QString m_error;
    QHash<QString, QSqlQuery> m_statements;
};

// Puts `reason` into `error` (when given) and returns false, for "return Fail(error, why);".
bool Fail(QString* error, const QString& reason);
// Puts the record set's last error into `error`, closes it and returns false.
bool FailAndClose(RecordSet& records, QString* error);

// How date-times are stored: "2015-03-05 00:00:00".
QString StoredDateTimeText(const QDateTime& dateTime);

} // namespace vantrel
