// `vantrel export` as a whole process beside plain programs fetching or writing the same rows,
// started alternately in the same run, on databases of 10,000, 1,000,000 and 10,000,000 records
// (200 employees, a record a day, the days reaching back from 2026-12-31):
// - CSV of one month beside the sqlite3 tool selecting the month's rows by employee and date
//   range (-csv); both processes' peak memory (GNU time's %M) as program_MB and reference_MB;
// - CSV of every record, once: its peak memory beside the month's;
// - XLSX of a month and of a year beside a plain libxlsxwriter program writing the same cells in
//   constant-memory mode (bench/helpers/XlsxReference.cpp).
// The databases are made in a temporary folder under /tmp when first needed (and put on disk
// before any run is timed) and removed at the end. VANTREL_BENCH_PROGRAM names another build of
// the program to time (an earlier commit's, for a before-and-after figure).

#include "support/BenchSupport.h"

#include "store/AttendanceDb.h"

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
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int Employees = 200;
const QDate LastDay(2026, 12, 31);
const QString MonthFirst = QStringLiteral("2026/12/01");
const QString MonthLast = QStringLiteral("2026/12/31");

QString employeeName(int i)
{
    return QStringLiteral("员工%1").arg(i, 3, 10, QLatin1Char('0'));
}

// 200 employees with a record on each of `records / 200` days; the indexes are built after the rows.
bool fill(const QString& path, int records, QString* error)
{
    const QString name = QStringLiteral("export-command-bench");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        QStringList indexes;
        QStringList names;
        ok = ok && q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                         "tbl_name = 'who' AND sql IS NOT NULL"));
        while (ok && q.next()) {
            names.append(q.value(0).toString());
            indexes.append(q.value(1).toString());
        }
        for (const QString& index : std::as_const(names))
            ok = ok && q.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));
        QString roster;
        for (int i = 1; i <= Employees; ++i)
            roster += employeeName(i) + QStringLiteral("\r\n");
        ok = ok && db.transaction() && q.prepare(QStringLiteral("UPDATE namess SET namelists=? WHERE id=1"));
        q.addBindValue(roster);
        ok = ok && q.exec() &&
             q.exec(QStringLiteral("CREATE TEMP TABLE people (i INTEGER PRIMARY KEY, name TEXT)")) &&
             q.prepare(QStringLiteral("INSERT INTO people VALUES (?, ?)"));
        for (int i = 1; ok && i <= Employees; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, employeeName(i));
            ok = q.exec();
        }
        ok = ok && q.prepare(QStringLiteral(
                       "WITH RECURSIVE d(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM d WHERE n < ?) "
                       "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) "
                       "SELECT name, strftime('%Y/%m/%d', '2026-12-31', '-' || n || ' days'), "
                       "CAST((i + n) % 9 AS TEXT), CASE WHEN i % 10 = 0 THEN '备注 ' || i END, "
                       "strftime('%Y-%m-%d 00:00:00', '2026-12-31', '-' || n || ' days') FROM people, d"));
        q.addBindValue(records / Employees - 1);
        ok = ok && q.exec();
        for (const QString& index : std::as_const(indexes))
            ok = ok && q.exec(index);
        ok = ok && db.commit() && q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        if (!ok)
            *error = q.lastError().text().isEmpty() ? db.lastError().text() : q.lastError().text();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

struct Database {
    QTemporaryDir dir{QStringLiteral("/tmp/vantrel-export-bench-XXXXXX")};
    QString path;

    explicit Database(int records)
    {
        const QString file = dir.filePath(AttendanceDbFileName());
        QString error;
        if (!CreateDatabaseIfMissing(file, &error) || !fill(file, records, &error)) {
            std::fprintf(stderr, "bench database: %s\n", qPrintable(error));
            return;
        }
        settle(file);
        path = file;
    }

    // The file just written put on disk before anything is timed: its writeback would otherwise go
    // on during the first hundreds of runs, and every fsync made meanwhile (the export's own, of
    // its output) would wait for it, as it would not on a book in everyday use.
    static void settle(const QString& file)
    {
        for (const QString& part : {file, file + QStringLiteral("-wal")}) {
            const int handle = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_CLOEXEC);
            if (handle >= 0) {
                ::fsync(handle);
                ::close(handle);
            }
        }
    }
    QString output(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// One database of each size, made when first asked for and kept to the end of the run.
Database& databaseOf(int records)
{
    static std::map<int, std::unique_ptr<Database>> made;
    auto found = made.find(records);
    if (found == made.end())
        found = made.emplace(records, std::make_unique<Database>(records)).first;
    return *found->second;
}

QString program()
{
    return qEnvironmentVariableIsEmpty("VANTREL_BENCH_PROGRAM")
               ? QStringLiteral(VANTREL_PROGRAM)
               : qEnvironmentVariable("VANTREL_BENCH_PROGRAM");
}

struct Run {
    double ms = 0;
    double peakMb = 0;
};

// Runs a program to its end with its standard output into `output`, through GNU time, which
// reports the peak memory of the program alone (a child spawned straight from this process would
// count this process's own memory as its peak); false when it could not start or did not end with
// code 0.
bool runToEnd(const QStringList& command, const QString& output, Run* run)
{
    static const QTemporaryDir peaks(QStringLiteral("/tmp/vantrel-export-bench-peak-XXXXXX"));
    const QString peakFile = peaks.filePath(QStringLiteral("peak"));
    std::vector<QByteArray> bytes = {"/usr/bin/time", "-f", "%M", "-o", QFile::encodeName(peakFile)};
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
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    const bool ended = started && waitpid(pid, &status, 0) == pid;
    run->ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    QFile peak(peakFile);
    run->peakMb = peak.open(QIODevice::ReadOnly) ? peak.readAll().trimmed().toDouble() / 1024 : 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

QStringList exportCommand(const Database& db, const char* format, const QString& from, const QString& to,
                          const QString& output)
{
    return {program(),    "export", "--format", QString::fromLatin1(format),
            "--from",     from,     "--to",     to,
            "--database", db.path,  "--output", output};
}

// The month's rows of the 200 employees by name and date range, as the index gives them.
QString monthQuery()
{
    QStringList names;
    for (int i = 1; i <= Employees; ++i)
        names.append(u'\'' + employeeName(i) + u'\'');
    return QStringLiteral("SELECT myname, mydate, myinfo, beizhu FROM who WHERE myname IN (%1) AND mydate "
                          "BETWEEN '%2' AND '%3' ORDER BY myname, mydate")
        .arg(names.join(u','), MonthFirst, MonthLast);
}

// The two commands started alternately, start by start; counters: each one's median time and
// peak memory, and the ratio of the median times (the figure its limit applies to).
void runBeside(benchmark::State& state, const QStringList& program, const QString& programOutput,
               const QStringList& reference, const QString& referenceOutput)
{
    std::vector<double> times[2];
    std::vector<double> peaks[2];
    for (auto _ : state) {
        int side = 0;
        for (const auto& [command, output] :
             {std::pair{program, programOutput}, std::pair{reference, referenceOutput}}) {
            Run run;
            if (!runToEnd(command, output, &run))
                return state.SkipWithError(qPrintable(QStringLiteral("%1 failed").arg(command.first())));
            times[side].push_back(run.ms);
            peaks[side++].push_back(run.peakMb);
        }
    }
    ReportMediansBeside(state, times[0], times[1]);
    state.counters["program_MB"] = median(peaks[0]);
    state.counters["reference_MB"] = median(peaks[1]);
}

void CsvMonthBesideSqlite3(benchmark::State& state)
{
    const Database& db = databaseOf(int(state.range(0)));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (db.path.isEmpty() || sqlite3.isEmpty())
        return state.SkipWithError("no bench database or no sqlite3 tool (scripts/setup)");
    runBeside(state, exportCommand(db, "csv", "2026-12-01", "2026-12-31", db.output("month.csv")),
              QStringLiteral("/dev/null"), {sqlite3, "-csv", db.path, monthQuery()},
              db.output("reference.csv"));
}
BENCHMARK(CsvMonthBesideSqlite3)
    ->Arg(10000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// Every record of the database in one CSV: the peak memory to set beside the month's.
void CsvAllRecords(benchmark::State& state)
{
    const Database& db = databaseOf(int(state.range(0)));
    if (db.path.isEmpty())
        return state.SkipWithError("no bench database");
    const QString from = LastDay.addDays(1 - state.range(0) / Employees).toString(Qt::ISODate);
    Run run;
    for (auto _ : state) {
        if (!runToEnd(exportCommand(db, "csv", from, LastDay.toString(Qt::ISODate), db.output("all.csv")),
                      QStringLiteral("/dev/null"), &run))
            return state.SkipWithError("the export failed");
    }
    QFile::remove(db.output("all.csv"));
    state.counters["program_ms"] = run.ms;
    state.counters["program_MB"] = run.peakMb;
}
BENCHMARK(CsvAllRecords)
    ->Arg(10000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// XLSX of the last `days` days of the 1,000,000-record database beside the plain library program.
void XlsxBesideLibrary(benchmark::State& state)
{
    const Database& db = databaseOf(1000000);
    if (db.path.isEmpty())
        return state.SkipWithError("no bench database");
    const QDate first = LastDay.addDays(1 - state.range(0));
    const QString key = QStringLiteral("yyyy/MM/dd");
    runBeside(state,
              exportCommand(db, "xlsx", first.toString(Qt::ISODate), LastDay.toString(Qt::ISODate),
                            db.output("export.xlsx")),
              QStringLiteral("/dev/null"),
              {QStringLiteral(VANTREL_XLSX_REFERENCE), db.path, first.toString(key), LastDay.toString(key),
               db.output("reference.xlsx")},
              QStringLiteral("/dev/null"));
}
BENCHMARK(XlsxBesideLibrary)->Arg(31)->Arg(365)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

// Run in the order registered (not interleaved as the other benches are): each database is made
// once, and the pairs within a benchmark alternate anyway.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
