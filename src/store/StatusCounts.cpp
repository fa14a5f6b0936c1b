#include "store/StatusCounts.h"

#include "store/SqlSupport.h"

#include <QSqlQuery>
#include <QStringList>

namespace vantrel
{
namespace
{

// A record's name and status, NULL counted as the empty text, and what it adds to their count;
// records without a name are not counted.
QString countedSql(const char* record, int days)
{
    return QStringLiteral("SELECT %1.myname, ifnull(%1.myinfo, ''), %2 WHERE %1.myname IS NOT NULL")
        .arg(QLatin1String(record))
        .arg(days);
}

// Adds `counted` to the counts in one statement. A count that comes to 0 keeps its row: removing
// it would cost every write another statement, and readers skip it.
QString addCountsSql(const QString& counted)
{
    // (The WHERE of `counted` lets SQLite tell the upsert's ON from a join's.)
    return QStringLiteral("INSERT INTO who_counts (myname, myinfo, days) %1 "
                          "ON CONFLICT (myname, myinfo) DO UPDATE SET days = days + excluded.days;")
        .arg(counted);
}

QStringList sqliteStatements()
{
    return {
        QStringLiteral("CREATE TABLE who_counts (myname TEXT NOT NULL, myinfo TEXT NOT NULL, "
                       "days INTEGER NOT NULL, PRIMARY KEY (myname, myinfo)) WITHOUT ROWID"),
        QStringLiteral("INSERT INTO who_counts (myname, myinfo, days) "
                       "SELECT myname, ifnull(myinfo, ''), count(*) FROM who WHERE myname IS NOT NULL "
                       "GROUP BY 1, 2"),
        QStringLiteral("CREATE TRIGGER who_counts_added AFTER INSERT ON who BEGIN %1 END")
            .arg(addCountsSql(countedSql("NEW", 1))),
        QStringLiteral("CREATE TRIGGER who_counts_removed AFTER DELETE ON who BEGIN %1 END")
            .arg(addCountsSql(countedSql("OLD", -1))),
        QStringLiteral(
            "CREATE TRIGGER who_counts_changed AFTER UPDATE OF myname, myinfo ON who "
            "WHEN OLD.myname IS NOT NEW.myname OR ifnull(OLD.myinfo, '') IS NOT ifnull(NEW.myinfo, '') "
            "BEGIN %1 END")
            .arg(addCountsSql(countedSql("OLD", -1) + QStringLiteral(" UNION ALL ") + countedSql("NEW", 1))),
    };
}

QString groupedCountsSql()
{
    return QStringLiteral("SELECT myinfo, count(*) AS days FROM who WHERE myname = ? GROUP BY myinfo");
}

// Whether the SQLite file has the table of kept counts. Should the schema be unreadable, the kept
// counts are assumed and their query reports the fault.
bool keepsCounts(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSqlError error;
    return !RunSql(query,
                   QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'who_counts'"),
                   {}, &error) ||
           query.next();
}

} // namespace

bool CreateStatusCounts(QSqlDatabase db, QSqlError* error)
{
    if (EngineOf(db) == StoreEngine::Postgres)
        return true;
    for (const QString& sql : sqliteStatements()) {
        if (!RunSql(db, sql, {}, error))
            return false;
    }
    return true;
}

QString StatusCountsSql(StoreEngine engine)
{
    return engine == StoreEngine::Postgres
               ? groupedCountsSql()
               : QStringLiteral("SELECT myinfo, days FROM who_counts WHERE myname = ? AND days <> 0");
}

QString StatusCountsSql(QSqlDatabase db)
{
    const StoreEngine engine = EngineOf(db);
    return engine == StoreEngine::Sqlite && !keepsCounts(db) ? groupedCountsSql() : StatusCountsSql(engine);
}

} // namespace vantrel
