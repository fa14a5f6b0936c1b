// The statistics report for an employee with ten years of records (3,650 days) in the
// 1,000,000-record bench database: fetching, tallying and building the page, and showing it.

#include "support/BenchSupport.h"

#include "platform/Gbk.h"
#include "stats/ReportAssets.h"
#include "stats/ReportPage.h"
#include "stats/ReportQuery.h"
#include "stats/ReportView.h"
#include "store/AttendanceDb.h"
#include "store/RecordSet.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <benchmark/benchmark.h>
#include <cstdio>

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
        const ReportQueryResult result = QueryReportAllRecords(m_records, employee());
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
void BareAllRecordsQuery(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    QSqlQuery q(TenYears::instance().database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select mydate, myinfo, beizhu from who where myname=? order by mydate desc"));
    for (auto _ : state) {
        q.addBindValue(TenYears::employee());
        q.exec();
        qsizetype characters = 0;
        while (q.next())
            characters +=
                q.value(0).toString().size() + q.value(1).toString().size() + q.value(2).toString().size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BareAllRecordsQuery)->Unit(benchmark::kMillisecond);

// "所有记录": query, tally, page text and its GBK bytes (limit 20 ms).
void AllRecordsReportText(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    const LegendCaptions captions = benchCaptions();
    for (auto _ : state) {
        const ReportQueryResult result =
            QueryReportAllRecords(TenYears::instance().records(), TenYears::employee());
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
        QueryReportAllRecords(TenYears::instance().records(), TenYears::employee());
    const LegendCaptions captions = benchCaptions();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildReportPage(result.model, TenYears::employee(), captions).size());
}
BENCHMARK(ReportPageText)->Unit(benchmark::kMillisecond);

void ReportPageGbkBytes(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    const ReportQueryResult result =
        QueryReportAllRecords(TenYears::instance().records(), TenYears::employee());
    const QString page = BuildReportPage(result.model, TenYears::employee(), benchCaptions());
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportPageBytes(page).size());
}
BENCHMARK(ReportPageGbkBytes)->Unit(benchmark::kMillisecond);

// The page file read, laid out in the report view and its first screen painted (limit 300 ms).
void ReportViewFirstScreen(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    ReportView view;
    view.resize(ViewSize);
    view.show();
    for (auto _ : state) {
        view.showFile(TenYears::instance().pagePath());
        benchmark::DoNotOptimize(view.viewport()->grab().width());
    }
}
BENCHMARK(ReportViewFirstScreen)->Unit(benchmark::kMillisecond);

// The whole page in the document, as printing needs it.
void ReportViewWholePage(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    ReportView view;
    view.resize(ViewSize);
    view.show();
    for (auto _ : state) {
        view.showFile(TenYears::instance().pagePath());
        view.finishLoading();
        benchmark::DoNotOptimize(view.document()->size().height());
    }
}
BENCHMARK(ReportViewWholePage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reference: a plain text browser given the same page at once.
void PlainTextBrowserFirstScreen(benchmark::State& state)
{
    REQUIRE_FIXTURE(state);
    QFile file(TenYears::instance().pagePath());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    QTextBrowser browser;
    browser.resize(ViewSize);
    browser.setSearchPaths({TenYears::instance().folder()});
    browser.show();
    for (auto _ : state) {
        browser.setHtml(platform::fromGbk(bytes));
        benchmark::DoNotOptimize(browser.viewport()->grab().width());
    }
}
BENCHMARK(PlainTextBrowserFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
