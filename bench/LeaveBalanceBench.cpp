// Leave balances on the shared benchmark database (200 employees, 1,000,000 records): a year's
// balances of every employee as the team sheet reads them (from the totals the store keeps by
// employee, year, month and kind), and the first read of a book that keeps none yet, each beside
// the bare SQL that counts the same days, in the same run.

#include "support/BenchSupport.h"
#include "support/LeaveBookFixture.h"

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
const QDate AsOf(2026, 12, 14);

using Fixture = LeaveBookFixture;

Fixture& fixture()
{
    static Fixture instance(Year, "leave balance");
    return instance;
}

bool programBalances(Fixture& f)
{
    QVector<LeaveYear> years;
    QString error;
    return f.book->readLeaveBalances(f.employees, Year, AsOf, &years, &error) &&
           years.size() == BenchEmployeeCount;
}

// The days the balances count, counted by employee in SQL: an annual leave kind in either half in
// the two years, or a 调休 kind or a category that credits the bank up to the year's end (the
// bank keeps what earlier years left).
bool bareCount(Fixture& f)
{
    QStringList marks;
    QVariantList bound;
    for (const Employee& employee : f.employees) {
        marks.append(QStringLiteral("?"));
        bound.append(employee.name);
    }
    bound << DateKeyOf(LeaveReadLast(Year)) << DateKeyOf(LeaveReadFirst(Year)) << f.annual << f.annual
          << f.bank << f.bank;
    QSqlQuery query(f.bare->db());
    query.prepare(
        QStringLiteral("SELECT myname, COUNT(*) FROM who WHERE myname IN (%1) AND mydate <= ? "
                       "AND ((mydate >= ? AND (kind = ? OR pm_kind = ?)) OR kind = ? OR pm_kind = ? "
                       "OR myinfo IN ('6', '7') OR pm_info IN ('6', '7')) GROUP BY myname")
            .arg(marks.join(u',')));
    for (int i = 0; i < bound.size(); ++i)
        query.bindValue(i, bound[i]);
    return query.exec() && ReadEveryRow(query, 2) == BenchEmployeeCount;
}

// Forgets the totals the store keeps, as in a book upgraded or copied without them.
bool forgetKeptTotals(Fixture& f)
{
    QSqlQuery query(f.bare->db());
    return query.exec(QStringLiteral("DELETE FROM leave_totals"));
}

// The program's read and the reference run alternately, so that a change in the machine's speed
// reaches both alike; `prepare` runs before each read of the program, untimed. The time is per
// pair; counters: each one's median and the ratio of the medians.
void runBeside(benchmark::State& state, const std::function<bool(Fixture&)>& prepare)
{
    Fixture& f = fixture();
    if (!f.ready())
        return state.SkipWithError("the bench database could not be prepared");
    std::vector<double> programMs;
    std::vector<double> referenceMs;
    const std::function<bool()> program = [&f] { return programBalances(f); };
    const std::function<bool()> reference = [&f] { return bareCount(f); };
    for (auto _ : state) {
        if (!prepare(f))
            return state.SkipWithError("the book could not be prepared");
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

// The balances as the store keeps their totals (made by a read before the timed ones).
void BalancesBesideBareCount(benchmark::State& state)
{
    runBeside(state, [](Fixture& f) {
        static const bool kept = programBalances(f);
        return kept;
    });
}
BENCHMARK(BalancesBesideBareCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The first read of a book without kept totals: every year of every employee counted (and kept).
void FirstBalancesBesideBareCount(benchmark::State& state)
{
    runBeside(state, forgetKeptTotals);
}
BENCHMARK(FirstBalancesBesideBareCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunInterleaved(argc, argv);
    return 0;
}
