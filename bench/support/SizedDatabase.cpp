/*
 * Generates, once per record count, a cached database in which a fixed employee holds 3650
 * consecutive days and numbered employees hold the rest. SQLite itself inserts all the rows from a
 * recursive counting query. generate builds the file under a partial name that carries the process
 * id and renames it into place, and later calls reuse the finished file by its path.
 */
#include "support/SizedDatabase.h"

#include "store/AttendanceDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace vantrel::bench
{
namespace
{

// The other employees' records are spread over this many employees, one day each per record.
constexpr qint64 DaysPerOtherEmployee = 5000;

QString cacheFolder()
{
    return QStringLiteral("/tmp/vantrel-bench/sized-v6/");
}

// Binds the values in order to the prepared statement; returns false if either prepare or exec
// fails.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values = {})
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant& value : values)
        q.addBindValue(value);
    return q.exec();
}

// Rows generated inside SQLite (a counting recursive query), in index order: employee by employee,
// day by day, so the indexes grow at their ends.
bool fill(QSqlDatabase db, qint64 records)
{
    // With 1,000,000 records, 996,350 rows go to numbered employees.
    const qint64 others = records - SizedEmployeeDays;
    QSqlQuery q(db);
    // Row i gets the name prefix plus the 7-digit i / days, and the date i % days before
    // 2026-12-31 as yyyy/MM/dd. With 5000 days, i = 5001 gives 员工0000001 on 2026/12/30. myinfo is
    // i % 9, and every tenth row carries a remark.
    const QString rows =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                       "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) "
                       "SELECT ? || printf('%07d', i / ?), "
                       "replace(date('2026-12-31', '-' || (i % ?) || ' days'), '-', '/'), "
                       "CAST(i % 9 AS TEXT), CASE WHEN i % 10 = 0 THEN '备注' END, "
                       "date('2026-12-31', '-' || (i % ?) || ' days') || ' 00:00:00' FROM n");
    // Journaling and syncing are off only while the file is built. The index is made after the
    // inserts, ANALYZE gives the query planner its statistics, and WAL is set last, outside the
    // transaction.
    return run(q, QStringLiteral("PRAGMA journal_mode=OFF")) &&
           run(q, QStringLiteral("PRAGMA synchronous=OFF")) && db.transaction() &&
           run(q, rows,
               {others, QStringLiteral("员工"), DaysPerOtherEmployee, DaysPerOtherEmployee,
                DaysPerOtherEmployee}) &&
           run(q, rows,
               {SizedEmployeeDays, SizedEmployee(), SizedEmployeeDays, SizedEmployeeDays,
                SizedEmployeeDays}) &&
           // The generated name carries a number; this employee's does not.
           run(q, QStringLiteral("UPDATE who SET myname=? WHERE myname=?"),
               {SizedEmployee(), SizedEmployee() + QStringLiteral("0000000")}) &&
           run(q, QStringLiteral(
                      "CREATE INDEX IF NOT EXISTS who_report ON who(myname, mydate, myinfo, beizhu)")) &&
           db.commit() && run(q, QStringLiteral("ANALYZE")) &&
           run(q, QStringLiteral("PRAGMA journal_mode=WAL"));
}

QString generate(const QString& path, qint64 records)
{
    const QString partial = path + QStringLiteral(".%1.partial").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    QString error;
    bool ok = CreateDatabaseIfMissing(partial, &error);
    const QString name = QStringLiteral("sized-generator");
    if (ok) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(partial);
        ok = db.open() && fill(db, records);
        if (!ok)
            error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // A file another run has already put in place is kept.
    if (!ok || (!QFile::exists(path) && !QFile::rename(partial, path))) {
        std::fprintf(stderr, "sized bench database %s: %s\n", qPrintable(path), qPrintable(error));
        QFile::remove(partial);
        return {};
    }
    QFile::remove(partial);
    return path;
}

} // namespace

QString SizedEmployee()
{
    return QStringLiteral("十年员工");
}

QString SizedBenchDatabase(qint64 records)
{
    QDir().mkpath(cacheFolder());
    const QString path = cacheFolder() + QStringLiteral("records-%1.db").arg(records);
    // The file is named by the requested count but holds at least 3650 records: records-1000.db
    // holds 3650.
    return QFile::exists(path) ? path : generate(path, qMax<qint64>(records, SizedEmployeeDays));
}

} // namespace vantrel::bench
