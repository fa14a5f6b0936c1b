// The summary with the payroll columns on the shared benchmark database (200 employees, 1,000,000
// records): a year of every employee with the categories, kinds, days due, present and absent,
// the overtime split and the leave balances at the year's end, beside the bare SQL that counts the
// same days by category, in the same run.

#include "support/BareConnection.h"
#include "support/BenchSupport.h"

#include "export/PeriodExport.h"
#include "leave/LeaveYear.h"
#include "model/AttendanceBook.h"
#include "store/DateText.h"
#include "store/RecordSet.h"
#include "store/SchemaSteps.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int Year = 2026;
const QDate First(Year, 1, 1);
const QDate Last(Year, 12, 31);

int kindNamed(const AttendanceBook& book, const QString& name)
{
    return LeaveKindId(book.leaveKinds(), name);
}

// A copy of the bench database, upgraded, with every employee stored with a 参加工作日期 and the
// days of categories 2 and 3 of the year and the one before marked 年假 and 调休.
class Fixture
{
public:
    Fixture()
    {
        const QString path = BenchDatabaseCopy(m_dir.path());
        SchemaUpgradeReport report;
        StoreFailure failure;
        QString error;
        m_ready = !path.isEmpty() &&
                  UpgradeAttendanceDb(path, m_dir.filePath(QStringLiteral("备份")),
                                      QDateTime::currentDateTime(), &report, &failure) &&
                  m_connection.connect(path, &error) && m_records.bind(m_connection);
        if (m_ready) {
            book = std::make_unique<AttendanceBook>(m_connection.database());
            m_ready = book->load(&error) && storeEmployees(&error) && markKinds();
        }
        if (m_ready)
            bare = std::make_unique<BareConnection>(path);
        else
            std::fprintf(stderr, "payroll fixture: %s\n", qPrintable(error));
    }
    bool ready() const { return m_ready; }

    std::unique_ptr<AttendanceBook> book;
    std::unique_ptr<BareConnection> bare;
    Employees employees;
    int annual = 0;
    int bank = 0;

private:
    bool storeEmployees(QString* error)
    {
        Employees stored = book->employees();
        for (int n = 0; n < stored.size(); ++n)
            stored[n].startedWork = QDate(1990 + n % 30, 1 + n % 12, 1 + n % 28);
        if (!book->changeEmployees(book->employees(), stored, nullptr, error))
            return false;
        employees = book->employees();
        return employees.size() == BenchEmployeeCount;
    }
    bool markKinds()
    {
        annual = kindNamed(*book, QStringLiteral("年假"));
        bank = kindNamed(*book, QStringLiteral("调休"));
        QSqlQuery update(m_connection.database());
        update.prepare(QStringLiteral("UPDATE who SET kind=? WHERE myinfo=? AND mydate BETWEEN ? AND ?"));
        for (const auto& [kind, status] :
             {std::pair{annual, QStringLiteral("2")}, std::pair{bank, QStringLiteral("3")}}) {
            update.addBindValue(kind);
            update.addBindValue(status);
            update.addBindValue(DateKeyOf(LeaveReadFirst(Year)));
            update.addBindValue(DateKeyOf(LeaveReadLast(Year)));
            if (!update.exec())
                return false;
        }
        return annual > 0 && bank > 0;
    }

    QTemporaryDir m_dir;
    DbConnection m_connection;
    RecordSet m_records;
    bool m_ready = false;
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

bool programSummary(Fixture& f)
{
    PeriodExport period;
    QString error;
    return f.book->readPeriod(First, Last, QDateTime(Last, QTime(8, 0)), &period, &error) &&
           period.withPayroll && period.summary.size() == BenchEmployeeCount;
}

// The same summary with the balances reckoned from the days the summary reads (as the command line
// does), not from the book's.
bool programOwnBalancesSummary(Fixture& f)
{
    ExportSource source = ExportSourceOf(*f.book);
    source.payroll->balances = {};
    PeriodExport period;
    QString error;
    return ReadPeriodExport(source, First, Last, QDateTime(Last, QTime(8, 0)), &period, &error) &&
           period.withPayroll && period.summary.size() == BenchEmployeeCount;
}

// The same summary without the payroll columns (what it cost before them).
bool programPlainSummary(Fixture& f)
{
    ExportSource source = ExportSourceOf(*f.book);
    source.payroll.reset();
    PeriodExport period;
    QString error;
    return ReadPeriodExport(source, First, Last, QDateTime(Last, QTime(8, 0)), &period, &error) &&
           !period.withPayroll && period.summary.size() == BenchEmployeeCount;
}

// The year's records of every employee counted by category of either half in SQL.
bool bareCount(Fixture& f)
{
    QStringList marks;
    QVariantList bound;
    for (const Employee& employee : f.employees) {
        marks.append(QStringLiteral("?"));
        bound.append(employee.name);
    }
    bound << DateKeyOf(First) << DateKeyOf(Last);
    QSqlQuery query(f.bare->db());
    query.prepare(QStringLiteral("SELECT myname, myinfo, kind, pm_info, pm_kind, COUNT(*) FROM who "
                                 "WHERE myname IN (%1) AND mydate BETWEEN ? AND ? "
                                 "GROUP BY myname, myinfo, kind, pm_info, pm_kind")
                      .arg(marks.join(u',')));
    for (int i = 0; i < bound.size(); ++i)
        query.bindValue(i, bound[i]);
    return query.exec() && ReadEveryRow(query, 6) >= BenchEmployeeCount;
}

// A program and its reference run alternately, so that a change in the machine's speed reaches both
// alike. The time is per pair; counters: each one's median and the ratio of the medians. `cold`:
// the book is loaded again before each pair (untimed), so that no balances it keeps are reused.
void runBeside(benchmark::State& state, const std::function<bool()>& program, bool cold = false)
{
    Fixture& f = fixture();
    if (!f.ready())
        return state.SkipWithError("the bench database could not be prepared");
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    const std::function<bool()> reference = [&f] { return bareCount(f); };
    for (auto _ : state) {
        if (cold && !f.book->load(nullptr))
            return state.SkipWithError("the book could not be loaded again");
        for (const auto& [run, times] :
             {std::pair{&program, &programMs}, std::pair{&reference, &referenceMs}}) {
            const auto start = std::chrono::steady_clock::now();
            if (!(*run)())
                return state.SkipWithError("a read failed");
            times->push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    ReportMediansBeside(state, programMs, referenceMs);
}

// The figure: the summary as first opened, its balances read afresh.
void PayrollSummaryBesideBareCount(benchmark::State& state)
{
    runBeside(
        state, [] { return programSummary(fixture()); }, true);
}
BENCHMARK(PayrollSummaryBesideBareCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The summary shown again (another period of the year, a change elsewhere): the balances the book
// keeps are reused.
void PayrollSummaryAgainBesideBareCount(benchmark::State& state)
{
    runBeside(state, [] { return programSummary(fixture()); });
}
BENCHMARK(PayrollSummaryAgainBesideBareCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void PayrollOwnBalancesSummaryBesideBareCount(benchmark::State& state)
{
    runBeside(state, [] { return programOwnBalancesSummary(fixture()); });
}
BENCHMARK(PayrollOwnBalancesSummaryBesideBareCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

void PlainSummaryBesideBareCount(benchmark::State& state)
{
    runBeside(state, [] { return programPlainSummary(fixture()); });
}
BENCHMARK(PlainSummaryBesideBareCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
