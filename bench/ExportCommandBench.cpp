// `vantrel export --format csv` of one month of 200 employees on a database of 10,000 records, as
// a whole process, beside the sqlite3 command-line tool writing a CSV of the same rows, started
// alternately in the same run. VANTREL_BENCH_PROGRAM names another build of the program to time
// (an earlier commit's, for a before-and-after figure).

#include "support/BenchSupport.h"

#include "store/AttendanceDb.h"
#include "store/DateText.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>
#include <vector>

extern char** environ;

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int DaysPerEmployee = 50; // 200 employees x 50 days: 10,000 records
const QDate LastDay(2026, 12, 31);
const QString Month = QStringLiteral("2026-12");
const QString MonthQuery = QStringLiteral(
    "SELECT myname, mydate, myinfo, beizhu FROM who WHERE mydate BETWEEN '2026/12/01' AND '2026/12/31' "
    "ORDER BY myname, mydate");

bool fill(const QString& path, QString* error)
{
    const QString name = QStringLiteral("export-command-bench");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery q(db);
        QString roster;
        for (int i = 1; i <= BenchEmployeeCount; ++i)
            roster += BenchEmployee(i) + QStringLiteral("\r\n");
        ok = ok && q.prepare(QStringLiteral("UPDATE namess SET namelists=? WHERE id=1"));
        q.addBindValue(roster);
        ok = ok && q.exec() &&
             q.prepare(QStringLiteral(
                 "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)"));
        for (QDate day = LastDay.addDays(1 - DaysPerEmployee); ok && day <= LastDay; day = day.addDays(1)) {
            for (int i = 1; ok && i <= BenchEmployeeCount; ++i) {
                q.bindValue(0, BenchEmployee(i));
                q.bindValue(1, DateKeyOf(day));
                q.bindValue(2, QString::number((i + day.day()) % 9));
                q.bindValue(3, i % 10 == 0 ? QVariant(QStringLiteral("备注 %1").arg(i))
                                           : QVariant(QMetaType(QMetaType::QString)));
                q.bindValue(4, day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
                ok = q.exec();
            }
        }
        ok = ok && db.commit() && q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        if (!ok)
            *error = q.lastError().text().isEmpty() ? db.lastError().text() : q.lastError().text();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

struct Fixture {
    QTemporaryDir dir;
    QString database;
    QString program;
    QString sqlite3;

    Fixture()
    {
        const QString path = dir.filePath(AttendanceDbFileName());
        QString error;
        if (!CreateDatabaseIfMissing(path, &error) || !fill(path, &error)) {
            std::fprintf(stderr, "bench database: %s\n", qPrintable(error));
            return;
        }
        database = path;
        program = qEnvironmentVariableIsEmpty("VANTREL_BENCH_PROGRAM")
                      ? QStringLiteral(VANTREL_PROGRAM)
                      : qEnvironmentVariable("VANTREL_BENCH_PROGRAM");
        sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Runs a program to its end with its standard output into `output` (or /dev/null); false when it
// could not start or did not end with code 0.
bool runToEnd(const QStringList& command, const QString& output = QStringLiteral("/dev/null"))
{
    std::vector<QByteArray> bytes;
    for (const QString& part : command)
        bytes.push_back(QFile::encodeName(part));
    std::vector<char*> argv;
    for (QByteArray& part : bytes)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    const QByteArray outputPath = QFile::encodeName(output);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QStringList exportCommand(const Fixture& f)
{
    return {f.program, "export",     "--format", "csv",      "--month",
            Month,     "--database", f.database, "--output", f.path("export.csv")};
}

QStringList referenceCommand(const Fixture& f)
{
    return {f.sqlite3, "-csv", f.database, MonthQuery};
}

bool ready(benchmark::State& state, const Fixture& f)
{
    if (f.database.isEmpty())
        state.SkipWithError("no bench database");
    else if (f.sqlite3.isEmpty())
        state.SkipWithError("the sqlite3 tool is not installed (scripts/setup)");
    return !f.database.isEmpty() && !f.sqlite3.isEmpty();
}

// The two started alternately, start by start, so that a change in the machine's speed reaches
// both alike. The time is per pair; counters: each one's median and the ratio of the medians, the
// figure its limit applies to.
void ExportCommandBesideSqlite3(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!ready(state, f))
        return;
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    for (auto _ : state) {
        for (const auto& [command, output, times] :
             {std::tuple{exportCommand(f), QStringLiteral("/dev/null"), &programMs},
              std::tuple{referenceCommand(f), f.path("reference.csv"), &referenceMs}}) {
            const auto start = std::chrono::steady_clock::now();
            if (!runToEnd(command, output))
                return state.SkipWithError(qPrintable(QStringLiteral("%1 failed").arg(command.first())));
            times->push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    ReportMediansBeside(state, programMs, referenceMs);
}
BENCHMARK(ExportCommandBesideSqlite3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
