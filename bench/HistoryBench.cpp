// The change history's cost: marking 6,200 days (200 employees × 31 days) through the book with
// the history beside the same batch on a book without it (the schema before the history), and
// opening one day's history on a book of 5,000,000 history rows beside reading the day itself.

#include "support/BenchSupport.h"

#include "history/HistoryStore.h"
#include "model/AttendanceBook.h"
#include "store/AttendanceDb.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int BatchEmployees = 200;
constexpr int BatchDays = 31;
const QDate BatchFirst(2026, 3, 1);
constexpr qint64 HistoryRows = 5'000'000;
constexpr int HistoryEmployees = 1000;
// The generator gives row i to employee i % 1000 and day (i / 1000) % 1000, so each employee-day
// pair comes back every 1,000,000 rows. Row 1,000,001 lands on employee 1's first day, as row 1
// does.
constexpr int HistoryDays = 1000; // five rows per employee's day
const QDate HistoryFirst(2020, 1, 1);
// Kept between runs: generating it takes a while.
const QString HistoryBookPath = QDir::temp().filePath(QStringLiteral("vantrel-history-bench-5m.db"));

// Four digits with zero padding, so n = 7 gives 员工0007. This is the same text the generator builds
// with substr('000' || i, -4), which lets lookups by name find the generated rows.
QString employeeName(int n)
{
    return QStringLiteral("员工%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A new book in `folder`, opened as the program opens it; without the history when `bare`.
std::unique_ptr<DbConnection> newBook(const QString& path, bool bare)
{
    if (!CreateDatabaseIfMissing(path, static_cast<QString*>(nullptr)))
        return nullptr;
    // The bare book loses its history table and has user_version set one below
    // HistorySchemaVersion, so it reads as the schema before the history. ready() then checks that
    // it does not keep history. Any failure here returns nullptr.
    if (bare) {
        ScopedDatabase scoped(path);
        QSqlError error;
        if (!scoped.db().open() || !RunSql(scoped.db(), QStringLiteral("DROP TABLE history"), {}, &error) ||
            !RunSql(scoped.db(), QStringLiteral("PRAGMA user_version = %1").arg(HistorySchemaVersion - 1), {},
                    &error))
            return nullptr;
    }
    // The book is connected only after the scoped handle's block has ended. A failed connect gives
    // nullptr, which leaves the matching AttendanceBook unmade.
    auto connection = std::make_unique<DbConnection>();
    return connection->connect(path) ? std::move(connection) : nullptr;
}

// Builds 200 × 31 = 6,200 changes, employee by employee, all set to `status`.
QVector<DayChange> batch(int status)
{
    QVector<DayChange> changes;
    changes.reserve(BatchEmployees * BatchDays);
    for (int employee = 0; employee < BatchEmployees; ++employee) {
        for (int day = 0; day < BatchDays; ++day)
            changes.append({employeeName(employee), BatchFirst.addDays(day), status, std::nullopt});
    }
    return changes;
}

// Members are built in declaration order. `dir` must come first so the book paths exist, and each
// book is made only when its connection succeeded. Reordering them would use an unmade folder or
// connection.
struct MarkFixture {
    QTemporaryDir dir;
    std::unique_ptr<DbConnection> withHistory = newBook(dir.filePath(QStringLiteral("history.db")), false);
    std::unique_ptr<DbConnection> without = newBook(dir.filePath(QStringLiteral("bare.db")), true);
    std::unique_ptr<AttendanceBook> historyBook =
        withHistory ? std::make_unique<AttendanceBook>(withHistory->database()) : nullptr;
    std::unique_ptr<AttendanceBook> bareBook =
        without ? std::make_unique<AttendanceBook>(without->database()) : nullptr;
    // Two batches with different categories (3 and 5), so alternating between them changes every
    // day on every round. Because of this, each round writes history rather than storing unchanged
    // values.
    const QVector<DayChange> batches[2] = {batch(3), batch(5)};
    int round = 0;

    bool ready() const
    {
        // Both books must exist, and only the first may keep history. This catches a bare book
        // whose history table was not dropped.
        return historyBook && bareBook && historyBook->keepsHistory() && !bareBook->keepsHistory();
    }
};

// Every round marks every day anew (the category alternates), so each writes 6,200 rows of history.
void MarkingWithHistoryBesideWithout(benchmark::State& state)
{
    MarkFixture f;
    if (!f.ready())
        return state.SkipWithError("the books could not be made");
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    for (auto _ : state) {
        // Round 0 uses status 3, round 1 status 5, and so on. Both books get the same batch in the
        // same round.
        const QVector<DayChange>& changes = f.batches[f.round++ % 2];
        // The book with history is timed first, then the bare one. Each gets its own timing vector
        // for the medians.
        for (const auto& [book, times] :
             {std::pair{f.historyBook.get(), &programMs}, std::pair{f.bareBook.get(), &referenceMs}}) {
            const auto start = std::chrono::steady_clock::now();
            if (!book->setDays(changes, nullptr))
                return state.SkipWithError("a batch was not stored");
            times->push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    ReportMediansBeside(state, programMs, referenceMs);
}
BENCHMARK(MarkingWithHistoryBesideWithout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Fills the history of a new book with HistoryRows rows (indexes made after the rows, as a bulk
// load would) and a record per employee's day in `who`.
bool generateHistoryBook(const QString& path)
{
    // Removes any partial or stale book so the generation starts from an empty schema.
    QFile::remove(path);
    if (!CreateDatabaseIfMissing(path, static_cast<QString*>(nullptr)))
        return false;
    ScopedDatabase scoped(path);
    QSqlDatabase db = scoped.db();
    QSqlError error;
    const QString rows = QString::number(HistoryRows);
    const QString employees = QString::number(HistoryEmployees);
    // Bulk load: journal and sync are off, the three history indexes are dropped, the rows are
    // inserted in one transaction, and then the indexes are rebuilt. The `at` times advance one
    // minute every 60 rows. row_key is employee|date, so each key matches its employee and day.
    // `who` gets 1,000 rows, one per employee, all on 2020/01/05.
    const QStringList statements = {
        QStringLiteral("PRAGMA journal_mode = OFF"),
        QStringLiteral("PRAGMA synchronous = OFF"),
        QStringLiteral("DROP INDEX history_key"),
        QStringLiteral("DROP INDEX history_employee"),
        QStringLiteral("DROP INDEX history_at"),
        QStringLiteral("BEGIN"),
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
            "INSERT INTO history (at, account, computer, kind, tbl, row_key, employee, old_value, "
            "new_value) SELECT strftime('%Y-%m-%dT%H:%M:%f', '2020-01-01', '+' || (i / 60) || ' "
            "minutes') || 'Z', '管理员', 'PC' || (i % 7), 'day', 'who', "
            "'员工' || substr('000' || (i % %2), -4) || '|' || date('2020-01-01', '+' || ((i / %2) % %3) || "
            "' days'), '员工' || substr('000' || (i % %2), -4), '{\"s\":1}', '{\"s\":3}' FROM n")
            .arg(rows, employees, QString::number(HistoryDays)),
        QStringLiteral("COMMIT"),
        QStringLiteral("CREATE INDEX history_key ON history(tbl, row_key, id)"),
        QStringLiteral("CREATE INDEX history_employee ON history(employee, id)"),
        QStringLiteral("CREATE INDEX history_at ON history(at)"),
        QStringLiteral(
            "INSERT INTO who (myname, mydate, myinfo, mytime) SELECT '员工' || substr('000' || i, -4), "
            "'2020/01/05', '3', '2020-01-05 00:00:00' FROM (WITH RECURSIVE n(i) AS (SELECT 0 UNION "
            "ALL SELECT i + 1 FROM n WHERE i + 1 < %1) SELECT i FROM n)")
            .arg(employees),
    };
    if (!db.open())
        return false;
    for (const QString& sql : statements) {
        if (!RunSql(db, sql, {}, &error)) {
            // Only the first 60 characters of the failing statement are shown, since the insert
            // statements are long.
            qWarning("%s: %s", qPrintable(sql.left(60)), qPrintable(error.text()));
            return false;
        }
    }
    return true;
}

// Uses max(id) as the row count. On a freshly generated table the ids run from 1 without gaps, so
// it equals the count. A missing file or a failed query gives 0, which forces regeneration.
qint64 historyRowsOf(const QString& path)
{
    if (!QFile::exists(path))
        return 0;
    ScopedDatabase scoped(path);
    QSqlQuery count(scoped.db());
    return scoped.db().open() && count.exec(QStringLiteral("SELECT max(id) FROM history")) && count.next()
               ? count.value(0).toLongLong()
               : 0;
}

struct ReadFixture {
    ReadFixture()
    {
        // The kept book is reused only when it holds exactly HistoryRows rows; otherwise it is
        // generated again. If generation fails, `book` stays null and the bench skips.
        if (historyRowsOf(HistoryBookPath) != HistoryRows && !generateHistoryBook(HistoryBookPath))
            return;
        connection = std::make_unique<DbConnection>();
        if (connection->connect(HistoryBookPath))
            book = std::make_unique<AttendanceBook>(connection->database());
    }
    std::unique_ptr<DbConnection> connection;
    std::unique_ptr<AttendanceBook> book;
    int round = 0;
};

// One employee's day of the 5,000,000 rows (its five rows, newest first) beside reading the day's
// own record; a different day each round.
void DayHistoryBesideDayRead(benchmark::State& state)
{
    ReadFixture f;
    if (!f.book)
        return state.SkipWithError("the history book could not be made");
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    for (auto _ : state) {
        // The steps 37 and 101 move both the employee and the day each round. For example, n = 3
        // gives employee 111 and day index 303, so no two neighbouring rounds read the same pair.
        const int n = f.round++;
        const QString employee = employeeName((n * 37) % HistoryEmployees);
        const QDate day = HistoryFirst.addDays((n * 101) % HistoryDays);
        auto start = std::chrono::steady_clock::now();
        QVector<HistoryEntry> entries;
        // Exactly five entries are expected, matching the five rows the generator wrote for every
        // employee-day pair.
        if (!f.book->readDayHistory(employee, day, &entries, nullptr) || entries.size() != 5)
            return state.SkipWithError("the day's history was not read");
        programMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // The same clock variable is restarted so the day read is timed apart from the history
        // read.
        start = std::chrono::steady_clock::now();
        DayValue value;
        if (!f.book->readDay(employee, day, &value, nullptr))
            return state.SkipWithError("the day was not read");
        referenceMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportMediansBeside(state, programMs, referenceMs);
}
BENCHMARK(DayHistoryBesideDayRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
