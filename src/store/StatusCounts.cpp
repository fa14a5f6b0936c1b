#include "store/StatusCounts.h"

#include "store/SqlSupport.h"

#include <QStringList>

namespace vantrel
{
namespace
{

// The counted key of a record: its name and its status, NULL counted as the empty text.
const QString NewKey = QStringLiteral("NEW.myname, ifnull(NEW.myinfo, '')");
const QString OldKeyMatch = QStringLiteral("myname = OLD.myname AND myinfo = ifnull(OLD.myinfo, '')");

QString addNewSql()
{
    // (WHERE lets SQLite tell the upsert's ON from a join's.)
    return QStringLiteral("INSERT INTO who_counts (myname, myinfo, days) SELECT %1, 1 "
                          "WHERE NEW.myname IS NOT NULL "
                          "ON CONFLICT (myname, myinfo) DO UPDATE SET days = days + 1;")
        .arg(NewKey);
}

QString removeOldSql()
{
    return QStringLiteral("UPDATE who_counts SET days = days - 1 WHERE %1; "
                          "DELETE FROM who_counts WHERE %1 AND days <= 0;")
        .arg(OldKeyMatch);
}

QStringList sqliteStatements()
{
    return {
        QStringLiteral("CREATE TABLE who_counts (myname TEXT NOT NULL, myinfo TEXT NOT NULL, "
                       "days INTEGER NOT NULL, PRIMARY KEY (myname, myinfo)) WITHOUT ROWID"),
        QStringLiteral("INSERT INTO who_counts (myname, myinfo, days) "
                       "SELECT myname, ifnull(myinfo, ''), count(*) FROM who WHERE myname IS NOT NULL "
                       "GROUP BY 1, 2"),
        QStringLiteral("CREATE TRIGGER who_counts_added AFTER INSERT ON who BEGIN %1 END").arg(addNewSql()),
        QStringLiteral("CREATE TRIGGER who_counts_removed AFTER DELETE ON who BEGIN %1 END")
            .arg(removeOldSql()),
        QStringLiteral("CREATE TRIGGER who_counts_changed AFTER UPDATE OF myname, myinfo ON who "
                       "WHEN OLD.myname IS NOT NEW.myname OR ifnull(OLD.myinfo, '') IS NOT ifnull(NEW.myinfo, '') "
                       "BEGIN %1 %2 END")
            .arg(removeOldSql(), addNewSql()),
    };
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
               ? QStringLiteral("SELECT myinfo, count(*) AS days FROM who WHERE myname = ? GROUP BY myinfo")
               : QStringLiteral("SELECT myinfo, days FROM who_counts WHERE myname = ?");
}

} // namespace vantrel
