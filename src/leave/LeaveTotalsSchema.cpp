/*
 * Builds the statements that make the kept-totals tables anew, seed a version for each name and
 * year already in `who`, and install triggers that raise that version whenever a counted column
 * changes. CreateLeaveTotals runs them in order and stops at the first failure. SQLite gets three
 * row triggers that upsert one row per key, and PostgreSQL gets one plpgsql function behind four
 * statement triggers that append rows. KeepsLeaveTotals reads the SQLite schema step to tell
 * whether this was done.
 */
#include "leave/LeaveTotalsSchema.h"

#include "store/SqlSupport.h"
#include "store/StoreEngine.h"

#include <QSqlError>
#include <QStringList>

namespace vantrel
{
namespace
{

// The columns of `who` whose change can change a total.
const QStringList CountedColumns = {QStringLiteral("myname"),  QStringLiteral("mydate"),
                                    QStringLiteral("myinfo"),  QStringLiteral("kind"),
                                    QStringLiteral("pm_info"), QStringLiteral("pm_kind")};

// "INSERT ... ON CONFLICT" counting the name and year of `record` (NEW or OLD) once more.
QString sqliteBumpSql(const QString& selected)
{
    // A key met for the first time starts at version 1; a key already present is counted up by
    // one.
    return QStringLiteral("INSERT INTO leave_versions (myname, year, version) %1 "
                          "ON CONFLICT (myname, year) DO UPDATE SET version = version + 1;")
        .arg(selected);
}

QString sqliteRecordKey(const char* record)
{
    // Selects nothing when the name or date is NULL, so such records never bump a version.
    return QStringLiteral("SELECT %1.myname, substr(%1.mydate, 1, 4), 1 "
                          "WHERE %1.myname IS NOT NULL AND %1.mydate IS NOT NULL")
        .arg(QLatin1String(record));
}

QStringList sqliteTriggers()
{
    QStringList changed;
    for (const QString& column : CountedColumns)
        changed.append(QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(column));
    // An update bumps both the old and the new key, so moving a record from one year to another
    // makes both stale. A record whose key stays the same is counted up twice, which still changes
    // its version.
    return {
        QStringLiteral("CREATE TRIGGER who_leave_added AFTER INSERT ON who BEGIN %1 END")
            .arg(sqliteBumpSql(sqliteRecordKey("NEW"))),
        QStringLiteral("CREATE TRIGGER who_leave_removed AFTER DELETE ON who BEGIN %1 END")
            .arg(sqliteBumpSql(sqliteRecordKey("OLD"))),
        QStringLiteral("CREATE TRIGGER who_leave_changed AFTER UPDATE OF %1 ON who WHEN %2 BEGIN %3 END")
            .arg(CountedColumns.join(QStringLiteral(", ")), changed.join(QStringLiteral(" OR ")),
                 sqliteBumpSql(sqliteRecordKey("OLD") + QStringLiteral(" UNION ALL ") +
                               sqliteRecordKey("NEW"))),
    };
}

// One row per changing statement and name and year: no statement waits for a row another holds.
QString postgresFunctionSql()
{
    // The id keeps two records with equal values apart. The EXCEPT below drops rows that did not
    // change, so an update touching none of these columns bumps nothing.
    const QString columns = QStringLiteral("id, ") + CountedColumns.join(QStringLiteral(", "));
    // DISTINCT gives one appended row per name and year a statement touched, however many records
    // it wrote.
    const QString keys = QStringLiteral(
        "INSERT INTO leave_versions (myname, year, version) SELECT DISTINCT myname, substr(mydate, 1, 4), 1 "
        "FROM %1 AS written WHERE myname IS NOT NULL AND mydate IS NOT NULL;");
    const QString changedRows =
        QStringLiteral("((SELECT %1 FROM old_rows EXCEPT SELECT %1 FROM new_rows) UNION ALL "
                       "(SELECT %1 FROM new_rows EXCEPT SELECT %1 FROM old_rows))")
            .arg(columns);
    // TRUNCATE has no transition tables, so one row is appended for every name and year already
    // known, making all of them stale.
    return QStringLiteral(
               "CREATE FUNCTION vantrel_leave_changed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF TG_OP = 'TRUNCATE' THEN INSERT INTO leave_versions (myname, year, version) "
               "SELECT myname, year, 1 FROM leave_versions GROUP BY myname, year; "
               "ELSIF TG_OP = 'INSERT' THEN %1 ELSIF TG_OP = 'DELETE' THEN %2 ELSE %3 END IF; "
               "RETURN NULL; END $$")
        .arg(keys.arg(QStringLiteral("new_rows")), keys.arg(QStringLiteral("old_rows")),
             keys.arg(changedRows));
}

QStringList postgresTriggers()
{
    const QString trigger =
        QStringLiteral("CREATE TRIGGER who_leave_%1 AFTER %2 ON who %3 FOR EACH STATEMENT EXECUTE FUNCTION "
                       "vantrel_leave_changed()");
    return {
        postgresFunctionSql(),
        trigger.arg(QStringLiteral("added"), QStringLiteral("INSERT"),
                    QStringLiteral("REFERENCING NEW TABLE AS new_rows")),
        trigger.arg(QStringLiteral("removed"), QStringLiteral("DELETE"),
                    QStringLiteral("REFERENCING OLD TABLE AS old_rows")),
        trigger.arg(QStringLiteral("changed"), QStringLiteral("UPDATE"),
                    QStringLiteral("REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows")),
        trigger.arg(QStringLiteral("emptied"), QStringLiteral("TRUNCATE"), QString()),
    };
}

QStringList schemaSql(StoreEngine engine)
{
    const bool server = engine == StoreEngine::Postgres;
    const QString text = TextColumnSql(engine);
    const QString number = server ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    // Dropping first removes whatever an earlier attempt left. On PostgreSQL, CASCADE also drops
    // the triggers that use the function.
    QStringList statements =
        server ? QStringList{QStringLiteral("DROP FUNCTION IF EXISTS vantrel_leave_changed() CASCADE")}
               : QStringList{QStringLiteral("DROP TRIGGER IF EXISTS who_leave_added"),
                             QStringLiteral("DROP TRIGGER IF EXISTS who_leave_removed"),
                             QStringLiteral("DROP TRIGGER IF EXISTS who_leave_changed")};
    statements << QStringLiteral("DROP TABLE IF EXISTS leave_totals")
               << QStringLiteral("DROP TABLE IF EXISTS leave_versions");
    // On PostgreSQL a name and year may have many rows (their sum is the version).
    statements << QStringLiteral("CREATE TABLE leave_versions (myname %1 NOT NULL, year %1 NOT NULL, "
                                 "version %2 NOT NULL%3")
                      .arg(text, number,
                           server ? QStringLiteral(")")
                                  : QStringLiteral(", PRIMARY KEY (myname, year)) WITHOUT ROWID"));
    // PostgreSQL has no primary key here, so this index serves the look-ups and folds by name and
    // year.
    if (server)
        statements << QStringLiteral("CREATE INDEX leave_versions_key ON leave_versions (myname, year)");
    statements << QStringLiteral("CREATE TABLE leave_totals (myname %1 NOT NULL, year %1 NOT NULL, "
                                 "version %2 NOT NULL, calendar %2 NOT NULL, counts %1 NOT NULL, "
                                 "PRIMARY KEY (myname, year))%3")
                      .arg(text, number, server ? QString() : QStringLiteral(" WITHOUT ROWID"));
    // Seeds version 1 for each name and year already recorded. leave_totals starts empty, so the
    // first reader counts everything.
    statements << QStringLiteral("INSERT INTO leave_versions (myname, year, version) "
                                 "SELECT myname, substr(mydate, 1, 4), 1 FROM who "
                                 "WHERE myname IS NOT NULL AND mydate IS NOT NULL GROUP BY 1, 2");
    return statements + (server ? postgresTriggers() : sqliteTriggers());
}

} // namespace

bool CreateLeaveTotals(QSqlDatabase db, QSqlError* error)
{
    // Stops at the first failing statement and does not roll back; the caller's transaction
    // decides.
    for (const QString& sql : schemaSql(EngineOf(db))) {
        if (!RunSql(db, sql, {}, error))
            return false;
    }
    return true;
}

bool KeepsLeaveTotals(QSqlDatabase db)
{
    // Other engines are taken to keep the totals. On SQLite, a version that cannot be read counts
    // as not keeping them.
    if (EngineOf(db) != StoreEngine::Sqlite)
        return true;
    int version = 0;
    QSqlError error;
    return ReadUserVersion(db, &version, &error) && version >= LeaveTotalsSchemaStep;
}

} // namespace vantrel
