// The statistics report for an employee with ten years of records (3,650 days) and one with 7,000
// days in the 1,000,000-record bench database: fetching, tallying and building the page, showing
// it from the click to the first screen painted, and scrolling it; and the query of "所有记录" in
// databases of 10,000 and 10,000,000 records.

#include "support/BenchProgram.h"
#include "support/BenchSupport.h"
#include "support/SizedDatabase.h"

#include "app/GlobalState.h"
#include "model/AttendanceBook.h"
#include "platform/Gbk.h"
#include "stats/FaceButton.h"
#include "stats/ReportAssets.h"
#include "stats/ReportPage.h"
#include "stats/ReportQuery.h"
#include "stats/ReportView.h"
#include "stats/StatsWindow.h"
#include "store/AttendanceDb.h"
#include "store/RecordSet.h"

#include <QApplication>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int TenYearsOfDays = 3650;
const QSize ViewSize(1330, 680); // the report area of a window maximized on a 1366 x 768 screen

LegendCaptions benchCaptions()
{
    return {QStringLiteral("正常上班"), QStringLiteral("休假"), QStringLiteral("请假"),
            QStringLiteral("缺勤"),     QStringLiteral("代班"), QStringLiteral("普通加班"),
            QStringLiteral("节日加班"), QStringLiteral("迟到")};
}

// A copy of the bench database with one more employee holding the last ten years of an
// existing employee's records, and the report folder with its pictures and page.
class TenYears
{
public:
    static TenYears& instance()
    {
        static TenYears fixture;
        return fixture;
    }
    bool ready() const { return m_ready; }
    RecordSet& records() { return m_records; }
    QSqlDatabase database() const { return m_connection.database(); }
    QString folder() const { return m_dir.path() + u'/'; }
    QString pagePath() const { return folder() + ReportFileName; }
    static QString employee() { return QStringLiteral("十年员工"); }

private:
    TenYears()
    {
        const QString path = BenchDatabaseCopy(m_dir.path());
        QString error;
        m_ready = !path.isEmpty() && m_connection.connect(path, &error) && m_records.bind(m_connection) &&
                  addEmployee() && WriteReportAssets(folder(), &error) && writePage();
        if (!m_ready)
            std::fprintf(stderr, "ten-year fixture: %s\n", qPrintable(error));
    }

    bool addEmployee()
    {
        QSqlQuery q(m_connection.database());
        q.prepare(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) "
                                 "select ?, mydate, myinfo, beizhu, mytime from who where myname=? "
                                 "order by mydate desc limit ?"));
        q.addBindValue(employee());
        q.addBindValue(BenchEmployee(1));
        q.addBindValue(TenYearsOfDays);
        return q.exec() && q.numRowsAffected() == TenYearsOfDays;
    }

    bool writePage()
    {
        const ReportQueryResult result = QueryReportAllRecords(database(), employee());
        QString error;
        return result.recordCount == TenYearsOfDays &&
               WriteReportPage(folder(), BuildReportPage(result.model, employee(), benchCaptions()), &error);
    }

    QTemporaryDir m_dir;
    DbConnection m_connection;
    RecordSet m_records;
    bool m_ready = false;
};

#define REQUIRE_FIXTURE(state)                                                                               \
    if (!TenYears::instance().ready()) {                                                                     \
        (state).SkipWithError("no bench database");                                                          \
        return;                                                                                              \
    }

// Reference: the same rows read by a bare prepared query into texts, nothing else.
void RunBareQuery(benchmark::State& state, const QSqlDatabase& db, const QString& employee)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select mydate, myinfo, beizhu from who where myname=? order by mydate desc"));
    for (auto _ : state) {
        q.addBindValue(employee);
        q.exec();
        qsizetype characters = 0;
        while (q.next())
            characters +=
                q.value(0).toString().size() + q.value(1).toString().size() + q.value(2).toString().size();
        benchmark::DoNotOptimize(characters);
    }
}

void BareAllRecordsQuery(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    RunBareQuery(state, TenYears::instance().database(), TenYears::employee());
}
BENCHMARK(BareAllRecordsQuery)->Unit(benchmark::kMillisecond);

// "所有记录": query, tally, page text and its GBK bytes (limit 20 ms).
void AllRecordsReportText(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    const LegendCaptions captions = benchCaptions();
    for (auto _ : state) {
        const ReportQueryResult result =
            QueryReportAllRecords(TenYears::instance().database(), TenYears::employee());
        const QByteArray bytes =
            ReportPageBytes(BuildReportPage(result.model, TenYears::employee(), captions));
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(AllRecordsReportText)->Unit(benchmark::kMillisecond);

// Parts of the above: the page text from a fetched model, and its GBK bytes.
void ReportPageText(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    const ReportQueryResult result =
        QueryReportAllRecords(TenYears::instance().database(), TenYears::employee());
    const LegendCaptions captions = benchCaptions();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildReportPage(result.model, TenYears::employee(), captions).size());
}
BENCHMARK(ReportPageText)->Unit(benchmark::kMillisecond);

void ReportPageGbkBytes(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    const ReportQueryResult result =
        QueryReportAllRecords(TenYears::instance().database(), TenYears::employee());
    const QString page = BuildReportPage(result.model, TenYears::employee(), benchCaptions());
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportPageBytes(page).size());
}
BENCHMARK(ReportPageGbkBytes)->Unit(benchmark::kMillisecond);

// The program with the statistics window open on a copy of the bench database, with employees of
// 3,650 and 7,000 days added.
struct StatsProgram : BenchProgram {
    StatsWindow* stats = nullptr;

    static QString employeeOf(int days) { return QStringLiteral("员工%1天").arg(days); }

    StatsProgram()
    {
        if (!window || !addEmployee(TenYearsOfDays, 1) || !addEmployee(7000, 2))
            return;
        window->calendar().setEmployee(employeeOf(TenYearsOfDays));
        OpenStatistics(*window->book(), window->places(), window->calendar(), QDate(), window.get());
        stats = window->findChild<StatsWindow*>();
        if (!stats)
            return;
        stats->showNormal();
        stats->resize(ViewSize + QSize(16 + 17, 72 + 24));
        QApplication::processEvents();
    }

    // The employee's days: the days of bench employees `from` and on, the later ones moved back
    // by the bench's 5,000 days each so every day is different.
    bool addEmployee(int days, int from)
    {
        QSqlQuery q(window->book()->database());
        int added = 0;
        for (int part = 0; added < days; ++part) {
            const int take = std::min(days - added, BenchDaysPerEmployee);
            const QString shift = QStringLiteral("-%1 days").arg(part * BenchDaysPerEmployee);
            q.prepare(QStringLiteral(
                "insert into who (myname, mydate, myinfo, beizhu, mytime) "
                "select ?, replace(date(replace(mydate, '/', '-'), ?), '-', '/'), myinfo, beizhu, "
                "datetime(mytime, ?) from who where myname=? order by mydate desc limit ?"));
            q.addBindValue(employeeOf(days));
            q.addBindValue(shift);
            q.addBindValue(shift);
            q.addBindValue(BenchEmployee(from + part));
            q.addBindValue(take);
            if (!q.exec() || q.numRowsAffected() != take)
                return false;
            added += take;
        }
        return true;
    }
};

StatsProgram& statsProgram()
{
    static StatsProgram instance;
    return instance;
}

#define REQUIRE_STATS(state)                                                                                 \
    if (!statsProgram().stats) {                                                                             \
        (state).SkipWithError("the statistics window did not open on the bench database");                   \
        return;                                                                                              \
    }

// Reference: the bare prepared query of the same rows on the program's database.
void BareQueryOfDays(benchmark::State& state)
{
    REQUIRE_STATS(state);
    RunBareQuery(state, statsProgram().window->book()->database(),
                 StatsProgram::employeeOf(int(state.range(0))));
}
BENCHMARK(BareQueryOfDays)->Arg(TenYearsOfDays)->Arg(7000)->Unit(benchmark::kMillisecond);

// Overwrites a fixed block of memory many times the processor's caches and the untimed remainder
// of a click (the previous report's rows, page text and file: at least 6 MiB at 3,650 rows, 11 MiB at
// 7,000), so the next click starts from the same cache and address-translation state whatever the
// size of the report before it, as when the user clicks again after a pause.
void LeaveCachesAlike()
{
    static std::vector<char> block(std::size_t(64) << 20);
    constexpr std::size_t CacheLine = 64;
    for (std::size_t i = 0; i < block.size(); i += CacheLine)
        block[i] = char(block[i] + 1);
    benchmark::ClobberMemory();
}

// Clicks "所有记录" for the employee of state.range(0) days and paints the first screen; then the
// event loop's next pass reads the rest of the rows and writes the page file, timed only with
// `wholeReport`.
void RunAllRecordsClick(benchmark::State& state, bool wholeReport)
{
    REQUIRE_STATS(state);
    StatsWindow* stats = statsProgram().stats;
    statsProgram().window->calendar().setEmployee(StatsProgram::employeeOf(int(state.range(0))));
    for (auto _ : state) {
        stats->periodButton(7)->click();
        stats->view()->viewport()->repaint();
        if (!wholeReport)
            state.PauseTiming();
        QCoreApplication::sendPostedEvents();
        if (!wholeReport) {
            LeaveCachesAlike();
            state.ResumeTiming();
        }
    }
    if (!stats->view()->sheet().isComplete() || stats->view()->sheet().dayRowCount() != state.range(0))
        state.SkipWithError("the report does not hold the employee's days");
}

// "所有记录" from the click to the report ready in the view (its counts and every row it shows at
// first) and its first screen painted on the shown window.
void AllRecordsClickToFirstScreen(benchmark::State& state)
{
    RunAllRecordsClick(state, false);
}
BENCHMARK(AllRecordsClickToFirstScreen)->Arg(TenYearsOfDays)->Arg(7000)->Unit(benchmark::kMillisecond);

// The same until the whole report is read and its page file written after the first paint: the
// work the event loop does before it next answers the user.
void AllRecordsClickToPageWritten(benchmark::State& state)
{
    RunAllRecordsClick(state, true);
}
BENCHMARK(AllRecordsClickToPageWritten)->Arg(TenYearsOfDays)->Arg(7000)->Unit(benchmark::kMillisecond);

// Scrolling the 3,650-day report by a page: each repaint.
void ScrollReportByPage(benchmark::State& state)
{
    REQUIRE_STATS(state);
    StatsWindow* stats = statsProgram().stats;
    statsProgram().window->calendar().setEmployee(StatsProgram::employeeOf(TenYearsOfDays));
    stats->periodButton(7)->click();
    QCoreApplication::sendPostedEvents();
    QScrollBar* bar = stats->view()->verticalScrollBar();
    for (auto _ : state) {
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        stats->view()->viewport()->repaint();
    }
}
BENCHMARK(ScrollReportByPage)->Unit(benchmark::kMillisecond);

// "所有记录"'s query of one employee's 3,650 days in databases of 10,000 and 10,000,000 records.
class SizedDatabase
{
public:
    explicit SizedDatabase(qint64 records)
    {
        const QString path = SizedBenchDatabase(records);
        m_ready = !path.isEmpty() && m_connection.connect(path) && m_records.bind(m_connection);
    }
    bool ready() const { return m_ready; }
    RecordSet& records() { return m_records; }

private:
    DbConnection m_connection;
    RecordSet m_records;
    bool m_ready = false;
};

// The sized databases opened so far, by record count; closed by main() before Qt's database
// registry is torn down at exit.
std::map<qint64, std::unique_ptr<SizedDatabase>>& sizedDatabases()
{
    static std::map<qint64, std::unique_ptr<SizedDatabase>> databases;
    return databases;
}

void AllRecordsQueryBySize(benchmark::State& state)
{
    auto& database = sizedDatabases()[state.range(0)];
    if (!database)
        database = std::make_unique<SizedDatabase>(state.range(0));
    if (!database->ready()) {
        state.SkipWithError("no sized bench database");
        return;
    }
    for (auto _ : state) {
        const ReportQueryResult result =
            QueryReportAllRecords(database->records().database(), SizedEmployee());
        if (result.recordCount != SizedEmployeeDays)
            state.SkipWithError("unexpected records");
        benchmark::DoNotOptimize(result.model.rows.size());
    }
}
BENCHMARK(AllRecordsQueryBySize)->Arg(10000)->Arg(10000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int status = RunWindowBenchmarks(argc, argv, []() -> BenchProgram& { return statsProgram(); });
    sizedDatabases().clear();
    return status;
}
