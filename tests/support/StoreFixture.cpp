/*
 * Builds SQLite files of the first schema for migration tests, with helpers that run one statement
 * or query per call on a connection of its own, and gives statements that take a current book back
 * to earlier schemas. MakeFirstSchemaDatabase runs FirstSchema, then fills colorset and who,
 * stopping at the first failing statement. The rollback lists are meant to run in their given
 * order, which follows what depends on what.
 */
#include "support/StoreFixture.h"

#include "store/SqlSupport.h"

#include <QFile>
#include <QSqlQuery>

namespace vantrel::test
{
namespace
{

// Tables, indexes and seed rows of user_version 1; each statement runs through ExecOn, so each on
// a separate connection.
const QStringList FirstSchema = {
    "CREATE TABLE who (id INTEGER PRIMARY KEY AUTOINCREMENT, myname TEXT, mydate TEXT, myinfo TEXT, "
    "beizhu TEXT, mytime TEXT)",
    "CREATE TABLE namess (id INTEGER PRIMARY KEY AUTOINCREMENT, namelists TEXT)",
    "CREATE TABLE colorset (id INTEGER PRIMARY KEY AUTOINCREMENT, colors INTEGER, biaoti TEXT)",
    "CREATE TABLE passset (id INTEGER PRIMARY KEY AUTOINCREMENT, mypass TEXT)",
    "CREATE TABLE otherss (id INTEGER PRIMARY KEY AUTOINCREMENT, jieshao TEXT, set1 INTEGER, set2 INTEGER, "
    "set3 INTEGER)",
    "CREATE INDEX who_name_date ON who(myname, mydate)",
    "CREATE INDEX who_name_time ON who(myname, mytime)",
    "INSERT INTO namess (namelists) VALUES ('甲\r\n乙\r\n')",
    "INSERT INTO passset (mypass) VALUES ('472603')",
    "INSERT INTO otherss (jieshao, set1, set2, set3) VALUES ('欢迎', 1, 1, 1)",
    "PRAGMA user_version = 1",
};

QString text(const QVariant& value)
{
    // NULL gets a marker so it can be told apart from an empty text.
    return value.isNull() ? QStringLiteral("<NULL>") : value.toString();
}

} // namespace

bool ExecOn(const QString& path, const QString& sql, const QVariantList& values)
{
    ScopedDatabase scoped(path);
    QSqlError error;
    return scoped.db().open() && RunSql(scoped.db(), sql, values, &error);
}

QStringList QueryOn(const QString& path, const QString& sql, const QVariantList& values)
{
    ScopedDatabase scoped(path);
    QStringList result;
    // Failures come back as a one-item list holding a marker rather than an empty list, so a test
    // comparing lists shows the cause.
    if (!scoped.db().open())
        return {QStringLiteral("<cannot open>")};
    QSqlQuery query(scoped.db());
    QSqlError error;
    if (!RunSql(query, sql, values, &error))
        return {QStringLiteral("<failed: %1>").arg(error.text())};
    while (query.next())
        result.append(text(query.value(0)));
    return result;
}

bool MakeFirstSchemaDatabase(const QString& path, const QList<WhoRow>& rows)
{
    for (const QString& sql : FirstSchema) {
        if (!ExecOn(path, sql))
            return false;
    }
    // Eight colorset rows: colors 0, 1000, ..., 7000, each biaoti ending in its number from 1 to
    // 8.
    for (int i = 0; i < 8; ++i) {
        if (!ExecOn(path, QStringLiteral("INSERT INTO colorset (colors, biaoti) VALUES (?, ?)"),
                    {i * 1000, QStringLiteral("类%1").arg(i + 1)}))
            return false;
    }
    // mytime stays NULL in every inserted who row; in a new file the ids run 1, 2, ... in the
    // order of `rows`.
    for (const WhoRow& row : rows) {
        if (!ExecOn(path,
                    QStringLiteral("INSERT INTO who (myname, mydate, myinfo, beizhu) VALUES (?, ?, ?, ?)"),
                    {row.name, row.date, row.status, row.remark}))
            return false;
    }
    return true;
}

QStringList WhoRows(const QString& path)
{
    // ifnull keeps one NULL column from making the whole concatenation NULL; a row with only an id
    // gives 1|<NULL>|<NULL>|<NULL>|<NULL>.
    return QueryOn(path,
                   QStringLiteral("SELECT id || '|' || ifnull(myname, '<NULL>') || '|' || "
                                  "ifnull(mydate, '<NULL>') || '|' || ifnull(myinfo, '<NULL>') || '|' || "
                                  "ifnull(beizhu, '<NULL>') FROM who ORDER BY id"));
}

bool Scribble(const QString& path, qint64 offset, qint64 length)
{
    QFile file(path);
    // ReadWrite opens without truncating, so only the bytes written change.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset))
        return false;
    QByteArray garbage(length, '\0');
    // Byte i is 0xA5 xor i*31 cut to its low eight bits, e.g. 0xA5 for i = 0 and 0xBA for i = 1,
    // so every run writes the same pattern.
    for (qint64 i = 0; i < length; ++i)
        garbage[i] = char(0xA5 ^ (i * 31));
    return file.write(garbage) == length;
}

QStringList SchemaBeforeLeaveTotalsSql(StoreEngine engine)
{
    // On PostgreSQL the triggers hang off one function and CASCADE drops them with it; SQLite
    // drops each trigger by name. The triggers go before the tables.
    const QStringList triggers =
        engine == StoreEngine::Postgres
            ? QStringList{QStringLiteral("DROP FUNCTION vantrel_leave_changed() CASCADE")}
            : QStringList{QStringLiteral("DROP TRIGGER who_leave_added"),
                          QStringLiteral("DROP TRIGGER who_leave_removed"),
                          QStringLiteral("DROP TRIGGER who_leave_changed")};
    return triggers + QStringList{QStringLiteral("DROP TABLE leave_totals"),
                                  QStringLiteral("DROP TABLE leave_versions")};
}

QStringList SchemaBeforeStatutoryHolidaysSql()
{
    // The steps after it: the accounts and the change history.
    return {QStringLiteral("ALTER TABLE holidays DROP COLUMN statutory"),
            QStringLiteral("DROP TABLE accounts"), QStringLiteral("DROP TABLE history")};
}

QStringList SchemaBeforeHalfDaysSql(StoreEngine engine)
{
    // who_report is dropped and made again in its earlier form: PostgreSQL keeps myinfo as an
    // INCLUDE column, while the SQLite form puts myinfo and beizhu into the key.
    const QStringList statements = {
        QStringLiteral("DROP INDEX who_halves"),
        QStringLiteral("DROP INDEX who_report"),
        QStringLiteral("ALTER TABLE who DROP COLUMN kind"),
        QStringLiteral("ALTER TABLE who DROP COLUMN pm_info"),
        QStringLiteral("ALTER TABLE who DROP COLUMN pm_kind"),
        engine == StoreEngine::Postgres
            ? QStringLiteral("CREATE INDEX who_report ON who(myname, mydate) INCLUDE (myinfo)")
            : QStringLiteral("CREATE INDEX who_report ON who(myname, mydate, myinfo, beizhu)"),
        QStringLiteral("DROP TABLE leave_kinds"),
    };
    // (The kept totals' triggers name the half-day columns.)
    return SchemaBeforeLeaveTotalsSql(engine) + SchemaBeforeStatutoryHolidaysSql() + statements;
}

} // namespace vantrel::test
