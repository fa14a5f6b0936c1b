// The summary with the payroll columns on the shared benchmark database (200 employees, 1,000,000
// records): a year of every employee with the categories, kinds, days due, present and absent,
// the overtime split and the leave balances at the year's end, beside the bare SQL that counts the
// same days by category, in the same run.

#include "support/BenchSupport.h"
#include "support/LeaveBookFixture.h"

#include "export/PeriodExport.h"
#include "leave/LeaveYear.h"
#include "model/AttendanceBook.h"
#include "store/DateText.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int Year = 2026;
const QDate First(Year, 1, 1);
const QDate Last(Year, 12, 31);

using Fixture = LeaveBookFixture;

Fixture& fixture()
{
    static Fixture instance(Year, "payroll");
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
