#pragma once

// Prepared statements kept for the life of the program's connection. Preparing a statement on a
// server and freeing it again costs two round trips, and on a SQLite file compiling it again costs
// as much as running it; the busy paths (recording a day, reading a month) keep theirs prepared on
// the program's connection instead. A kept statement that reads is reset after each use, so that it
// keeps no read transaction open on a SQLite file.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <optional>

namespace vantrel
{

// The statements kept on one named connection. The owner of the connection drops them (clear())
// before the connection is closed for good, opened again or removed, so that no statement outlives
// the connection it was prepared on. A statement the driver let go of when the connection was
// closed (SQLite finalizes them all then) is prepared afresh at its next use.
class KeptStatements
{
public:
    // Registers the statements of the connection `connectionName` (see KeptStatementsOf).
    explicit KeptStatements(const QString& connectionName);
    ~KeptStatements();
    KeptStatements(const KeptStatements&) = delete;
    KeptStatements& operator=(const KeptStatements&) = delete;

    // The statement for `sql` on `db`, prepared on first use; null, with the error, when it cannot be.
    // It stays valid until the next prepared(), forget() or clear().
    QSqlQuery* prepared(const QSqlDatabase& db, const QString& sql, QSqlError* error);
    // Drops the statement for `sql` after it failed, so that its next use prepares it afresh.
    void forget(const QString& sql);
    void clear();

private:
    QString m_connectionName;
    QHash<QString, QSqlQuery> m_statements;
};

// The kept statements of `db` when it is a connection that keeps them (the program's, DbConnection);
// null for connections of their own, which prepare their statements for each use.
KeptStatements* KeptStatementsOf(const QSqlDatabase& db);

// The statement for `sql` on `db`: the connection's kept one when it keeps them, else `own`,
// prepared here unless it already holds a statement. Null, with the error, when it cannot be prepared.
QSqlQuery* PreparedStatement(const QSqlDatabase& db, const QString& sql, std::optional<QSqlQuery>& own,
                             QSqlError* error);
// After a run of `sql` failed: the connection's kept statement for it, if any, is dropped. Call it
// outside a transaction (freeing a statement in a failed PostgreSQL transaction does not work).
void ForgetStatement(const QSqlDatabase& db, const QString& sql);

// Whether a kept statement can still be run on `db`: false once the connection was closed since it
// was prepared (the driver freed it then).
bool StatementIsLive(const QSqlDatabase& db, const QSqlQuery& statement);

} // namespace vantrel
