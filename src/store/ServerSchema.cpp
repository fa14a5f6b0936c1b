/*
 * Creates and upgrades the attendance book in a PostgreSQL database. PrepareServerSchema first
 * calls createIfEmpty. That function takes a transaction-wide advisory lock, checks whether the
 * database has any tables and, only when it has none, creates the tables, the initial rows and the
 * change triggers in one transaction. A database that is not empty has its schema_version read
 * instead, and each missing step is run through RunSchemaStep before CheckAttendanceTables checks
 * the result. The change triggers share one plpgsql function that passes each trigger's payload to
 * pg_notify on ChangeChannel.
 */
#include "store/ServerSchema.h"

#include "store/AttendanceDb.h"
#include "store/SchemaSteps.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"

#include <QSqlQuery>

namespace vantrel
{
namespace
{

const QString ChangeChannel = QStringLiteral("vantrel_changes");
// Held while the schema is created, so that two programs meeting an empty database make one.
constexpr qint64 SchemaLockKey = 0x76616e7472656c; // "vantrel"

// Pairs a table with the payload its notifications carry; several tables can share one payload, so
// listeners react per area rather than per table.
struct NotifiedTable {
    const char* table;
    const char* payload;
};
constexpr NotifiedTable NotifiedTables[] = {
    {"who", "days"},         {"namess", "roster"},    {"colorset", "legend"},  {"holidays", "holidays"},
    {"options", "holidays"}, {"otherss", "settings"}, {"passset", "settings"}, {"leave_kinds", "legend"},
    {"accounts", "settings"},
};

QString notifySql(const NotifiedTable& notified)
{
    // %1 is used twice, for the trigger's name and for its table: {"who", "days"} gives trigger
    // who_changes on `who`, passing 'days'. FOR EACH STATEMENT makes a statement that changes many
    // rows notify only once.
    return QStringLiteral("CREATE TRIGGER %1_changes AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                          "FOR EACH STATEMENT EXECUTE FUNCTION vantrel_notify('%2')")
        .arg(QLatin1String(notified.table), QLatin1String(notified.payload));
}

// One notification per changing statement and table; PostgreSQL sends it at the commit, and folds
// equal ones of a transaction into one.
bool createChangeNotifications(QSqlDatabase db, QSqlError* error)
{
    // TG_ARGV[0] is the payload named in each CREATE TRIGGER. RETURN NULL is allowed because every
    // trigger here fires AFTER and per statement.
    const QString function =
        QStringLiteral("CREATE FUNCTION vantrel_notify() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN PERFORM pg_notify('%1', TG_ARGV[0]); RETURN NULL; END $$")
            .arg(ChangeChannel);
    if (!RunSql(db, function, {}, error))
        return false;
    for (const NotifiedTable& notified : NotifiedTables) {
        if (!RunSql(db, notifySql(notified), {}, error))
            return false;
    }
    return true;
}

// Creates a new attendance book when the database is empty; `created` says whether it did.
bool createIfEmpty(QSqlDatabase db, bool* created, StoreFailure* failure)
{
    *created = false;
    QSqlError error;
    if (!BeginWrite(db, &error))
        return Failed(failure, error);
    bool empty = false;
    // The advisory lock lasts until this transaction commits or rolls back. A second program
    // therefore waits here and then finds the tables the first one committed, so it does not
    // create them again.
    if (!RunSql(db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {SchemaLockKey}, &error)) {
        RollbackWrite(db);
        return Failed(failure, error);
    }
    if (!ServerDatabaseIsEmpty(db, &empty, failure)) {
        RollbackWrite(db);
        return false;
    }
    // Nothing has been written yet; the rollback only ends the transaction and releases the lock,
    // and `created` stays false.
    if (!empty) {
        RollbackWrite(db);
        return true;
    }
    // The && chain stops at the first failure with `error` set, and the rollback below removes any
    // tables that were already made.
    if (CreateServerTables(db, &error) && InsertInitialRows(db, &error) && CommitWrite(db, &error)) {
        *created = true;
        return true;
    }
    RollbackWrite(db);
    return Failed(failure, error);
}

} // namespace

bool NotifyLeaveKindChanges(QSqlDatabase db, QSqlError* error)
{
    // A new book's notifications come after its tables (CreateServerTables); an older one's are there.
    QSqlQuery query(db);
    if (!RunSql(query, QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'vantrel_notify'"), {}, error))
        return false;
    // No row means the book has no notification function yet, so nothing is created and true is
    // returned.
    return !query.next() || RunSql(db, notifySql({"leave_kinds", "legend"}), {}, error);
}

bool NotifyTableChanges(QSqlDatabase db, const char* table, const char* payload, QSqlError* error)
{
    QSqlQuery query(db);
    if (!RunSql(query, QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'vantrel_notify'"), {}, error))
        return false;
    return !query.next() || RunSql(db, notifySql({table, payload}), {}, error);
}

QString ServerChangeChannel()
{
    return ChangeChannel;
}

bool ServerDatabaseIsEmpty(QSqlDatabase db, bool* empty, StoreFailure* failure)
{
    QSqlQuery query(db);
    QSqlError error;
    // Only tables of current_schema() are counted. The error comes from RunSql, or from the query
    // when it returned no row.
    if (!RunSql(query,
                QStringLiteral("SELECT count(*) FROM information_schema.tables "
                               "WHERE table_schema = current_schema()"),
                {}, &error) ||
        !query.next())
        return Failed(failure, error.isValid() ? error : query.lastError());
    *empty = query.value(0).toLongLong() == 0;
    return true;
}

bool CreateServerTables(QSqlDatabase db, QSqlError* error)
{
    // The version row is inserted as 0 before CreateCurrentSchema runs. If any statement fails,
    // the rest are skipped.
    return RunSql(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"), {}, error) &&
           RunSql(db, QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {0}, error) &&
           CreateCurrentSchema(db, error) && createChangeNotifications(db, error);
}

bool CreateServerSchema(QSqlDatabase db, StoreFailure* failure)
{
    bool created = false;
    if (!createIfEmpty(db, &created, failure))
        return false;
    // created false after a successful createIfEmpty means the database held tables, so it is
    // refused untouched.
    return created ||
           Failed(failure, StoreFault::Other, QStringLiteral("服务器上的数据库不是空的，程序没有改动它。"));
}

bool PrepareServerSchema(QSqlDatabase db, StoreFailure* failure)
{
    bool created = false;
    if (!createIfEmpty(db, &created, failure))
        return false;
    if (created)
        return true;
    int version = 0;
    QSqlError error;
    if (!ReadSchemaVersion(db, &version, &error))
        return Failed(failure, error);
    // A version below 1 means the tables found are not an attendance book.
    if (version < 1)
        return Failed(failure, StoreFault::NotADatabase, QStringLiteral("缺少数据表 schema_version"));
    if (version > AttendanceSchemaVersion)
        return Failed(failure, StoreFault::TooNew, QStringLiteral("数据库版本 %1").arg(version));
    // With stored version 9 and AttendanceSchemaVersion 12, steps 10, 11 and 12 run, each in its
    // own transaction. A failure returns at once, and the steps already done are kept.
    for (int step = version + 1; step <= AttendanceSchemaVersion; ++step) {
        if (!RunSchemaStep(db, step, nullptr, failure))
            return false;
    }
    return CheckAttendanceTables(db, failure);
}

} // namespace vantrel
