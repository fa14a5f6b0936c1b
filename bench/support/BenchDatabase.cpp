/*
 * Builds the shared benchmark database once per machine and hands out its path or a private copy
 * of it. generate creates the schema in a file named with the process id, fills it through
 * fillDatabase and renames it into the cache, so no run ever opens a half-made file.
 * BenchDatabasePath does this at most once per process and keeps the result. Every row comes from
 * a fixed seed, so each generation yields the same million records.
 */
#include "support/BenchDatabase.h"

#include "store/AttendanceDb.h"
#include "store/DateText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <random>

namespace vantrel::bench
{
namespace
{

const QDate LastDay(2026, 12, 31);
constexpr int CategoryCount = 9; // StatusCodes 0..8
constexpr int RemarkEvery = 10;  // about one record in ten carries a remark
constexpr unsigned GeneratorSeed = 20150311;

QString cacheFolder()
{
    return QStringLiteral("/tmp/vantrel-bench/v6/");
}

void report(const QString& what, const QString& why)
{
    std::fprintf(stderr, "bench database: %s: %s\n", qPrintable(what), qPrintable(why));
}

// Every name, the last one included, ends in CRLF.
QString rosterText()
{
    QString text;
    for (int i = 1; i <= BenchEmployeeCount; ++i)
        text += BenchEmployee(i) + QStringLiteral("\r\n");
    return text;
}

bool fillDatabase(const QString& path, QString* error)
{
    const QString name = QStringLiteral("bench-generator");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            // All inserts run in one transaction; ok carries the first failure and stops both
            // loops.
            ok = db.transaction();
            QSqlQuery q(db);
            ok = ok && q.prepare(QStringLiteral("UPDATE namess SET namelists=? WHERE id=1"));
            q.addBindValue(rosterText());
            ok = ok && q.exec();
            ok =
                ok && q.prepare(QStringLiteral(
                          "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)"));
            std::mt19937 random(GeneratorSeed);
            // Categories 0 to 8 are equally likely. A remark is added when the second draw is 0,
            // about one record in ten.
            std::uniform_int_distribution<int> category(0, CategoryCount - 1);
            std::uniform_int_distribution<int> remark(0, RemarkEvery - 1);
            // Gives 5000 days ending on LastDay, both ends included.
            const QDate firstDay = LastDay.addDays(1 - BenchDaysPerEmployee);
            // Day by day across the employees, the order in which an office records them.
            for (QDate day = firstDay; ok && day <= LastDay; day = day.addDays(1)) {
                const QString dateKey = DateKeyOf(day);
                const QString time = day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
                for (int i = 1; ok && i <= BenchEmployeeCount; ++i) {
                    q.bindValue(0, BenchEmployee(i));
                    q.bindValue(1, dateKey);
                    q.bindValue(2, QString::number(category(random)));
                    // A null string value stores NULL in beizhu.
                    q.bindValue(3, remark(random) == 0 ? QVariant(QStringLiteral("备注 %1").arg(i))
                                                       : QVariant(QMetaType(QMetaType::QString)));
                    q.bindValue(4, time);
                    ok = q.exec();
                }
            }
            if (ok)
                ok = db.commit();
            // The program opens its database in WAL mode; the generated file starts in it, so
            // readers never have to rewrite the shared file's header.
            ok = ok && q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            if (!ok) {
                *error = q.lastError().text().isEmpty() ? db.lastError().text() : q.lastError().text();
                db.rollback();
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString generate(const QString& path)
{
    // Built under a private name and renamed when complete, so a half-made file is never reused.
    const QString partial = path + QStringLiteral(".%1.partial").arg(QCoreApplication::applicationPid());
    // First discards a partial file left by an earlier run with the same process id.
    QFile::remove(partial);
    QString error;
    if (!CreateDatabaseIfMissing(partial, &error) || !fillDatabase(partial, &error)) {
        report(partial, error);
        QFile::remove(partial);
        return {};
    }
    // When another run has already put its file in place, that file is kept and this run's partial
    // file is removed.
    if (!QFile::exists(path) && !QFile::rename(partial, path)) {
        report(path, QStringLiteral("cannot rename the generated file"));
        QFile::remove(partial);
        return {};
    }
    QFile::remove(partial);
    // Shared by every benchmark run on this machine, whoever generated it.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
    return path;
}

} // namespace

QString BenchEmployee(int i)
{
    return QStringLiteral("员工%1").arg(i, 3, 10, QLatin1Char('0'));
}

QString BenchDatabasePath()
{
    // Evaluated once per process; a failed generation stays empty for the rest of the process.
    static const QString path = [] {
        const QString folder = cacheFolder();
        QDir().mkpath(folder);
        const QString file = folder + AttendanceDbFileName();
        return QFile::exists(file) ? file : generate(file);
    }();
    return path;
}

QString BenchDatabaseCopy(const QString& folder)
{
    const QString source = BenchDatabasePath();
    if (source.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(AttendanceDbFileName());
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(copy);
    if (!QFile::copy(source, copy)) {
        report(copy, QStringLiteral("cannot copy the benchmark database"));
        return {};
    }
    // Owner-only read and write, so benchmarks may change the copy.
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

} // namespace vantrel::bench
