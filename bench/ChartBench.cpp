// Redrawing the summary's charts for a year of 200 employees' data on a shown window (offscreen):
// what the user waits for after a change (one day recorded otherwise), from the charts' data formed
// anew to the window painted (limit 16 ms). Beside it, in the same run: the paint of the same shown
// charts alone, the data alone, the charts first drawn (a new period), and the statistics window's
// charts of one employee's year.

#include "support/BenchSupport.h"

#include "charts/ChartData.h"
#include "charts/ChartPanel.h"
#include "store/DateText.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

constexpr int Employees = 200;
constexpr int Departments = 8;
const QDate YearStart(2025, 1, 1);
const QDate YearEnd(2025, 12, 31);
const QSize WindowSize(1330, 680); // a window maximised on a 1366 x 768 screen

// A day's category for `person` on day `d`: mostly 正常上班 (1 in a new database), now and then
// another category or a split day.
char cellOf(int person, int d, const HolidayCalendar& calendar, const QDate& day)
{
    if (!calendar.isWorkday(day))
        return (person + d) % 23 == 0 ? GridCellOf({{6, 0}, std::nullopt}) : char(0);
    switch ((person * 7 + d) % 17) {
    case 0:
        return GridCellOf({{2, 0}, std::nullopt});
    case 1:
        return GridCellOf({{8, 0}, std::nullopt});
    case 2:
        return GridCellOf({{1, 0}, HalfMark{3, 0}});
    default:
        return GridCellOf({{1, 0}, std::nullopt});
    }
}

LegendEntries benchLegend()
{
    LegendEntries legend = DesignLegend();
    const char16_t* captions[] = {u"正常上班", u"休假",     u"请假",     u"缺勤",
                                  u"代班",     u"普通加班", u"节日加班", u"迟到"};
    for (int n = 0; n < LegendCount; ++n)
        legend[std::size_t(n)].caption = QString::fromUtf16(captions[n]);
    return legend;
}

PeriodExport yearOfEmployees()
{
    PeriodExport period;
    period.first = YearStart;
    period.last = YearEnd;
    period.legend = benchLegend();
    for (int e = 0; e < Employees; ++e) {
        SummaryRow row;
        row.employee = QStringLiteral("员工%1").arg(e + 1, 3, 10, QLatin1Char('0'));
        row.department = QStringLiteral("部门%1").arg(e % Departments + 1);
        QByteArray days(period.dayCount(), 0);
        for (int d = 0; d < period.dayCount(); ++d) {
            days[d] = cellOf(e, d, period.holidays, YearStart.addDays(d));
            for (int n = 1; n <= LegendCount; ++n)
                row.halves[std::size_t(n - 1)] += GridHalvesOf(days.at(d), n);
        }
        period.employees.append(row.employee);
        period.summary.append(row);
        period.grid.append(days);
    }
    return period;
}

ReportModel yearOfOneEmployee(const PeriodExport& period)
{
    QList<ReportRow> rows;
    for (int d = 0; d < period.dayCount(); ++d) {
        const char cell = period.grid.first().at(d);
        if (cell == 0)
            continue;
        const std::optional<HalfMark> afternoon =
            GridAfternoon(cell) < 0 ? std::nullopt
                                    : std::optional<HalfMark>(HalfMark{GridAfternoon(cell), 0});
        rows.append(ReportRow(DateKeyOf(period.first.addDays(d)), QString::number(GridMorning(cell)), {}, 0,
                              afternoon));
    }
    ReportModel model;
    model.rows = rows;
    TallyInto(rows, &model);
    return model;
}

// The summary's charts on a shown window, as the summary shows them.
struct ShownCharts {
    PeriodExport period = yearOfEmployees();
    RateRules rules{DefaultPresentCategories(period.legend), WorkdaysDue(period.holidays)};
    QWidget window;
    ChartPanel* panel = nullptr;

    ShownCharts()
    {
        panel = new ChartPanel([this] { return SummaryCharts(period, rules); }, {}, {}, &window);
        window.resize(WindowSize);
        panel->resize(WindowSize);
        window.show();
        QCoreApplication::processEvents();
    }
    // Paints the window now, with every posted change (layouts, scene updates) handled first.
    void paint()
    {
        QCoreApplication::sendPostedEvents();
        window.repaint();
    }
    // The first employee's 11 January recorded otherwise (正常上班 and 休假 in turn), as after a
    // change in the calendar.
    void changeOneDay()
    {
        constexpr int Day = 10;
        QByteArray& days = period.grid[0];
        const char was = days.at(Day);
        const char now =
            GridMorning(was) == 1 ? GridCellOf({{2, 0}, std::nullopt}) : GridCellOf({{1, 0}, std::nullopt});
        for (int n = 1; n <= LegendCount; ++n)
            period.summary[0].halves[std::size_t(n - 1)] += GridHalvesOf(now, n) - GridHalvesOf(was, n);
        days[Day] = now;
    }
};

// Made at first use, gone before the application.
std::unique_ptr<ShownCharts>& shownCharts()
{
    static std::unique_ptr<ShownCharts> charts;
    return charts;
}

ShownCharts& shown()
{
    if (!shownCharts())
        shownCharts() = std::make_unique<ShownCharts>();
    return *shownCharts();
}

// The figure: a day changed, the charts' data formed anew, the charts brought to it and the window
// painted (limit 16 ms).
void SummaryChartRedrawYear(benchmark::State& state)
{
    ShownCharts& charts = shown();
    for (auto _ : state) {
        charts.changeOneDay();
        charts.panel->dataChanged();
        charts.paint();
    }
    state.counters["series_points"] = double(Employees * LegendCount);
}
BENCHMARK(SummaryChartRedrawYear)->Unit(benchmark::kMillisecond);

// Reference: the same shown charts painted again, nothing changed.
void SummaryChartPaintOnly(benchmark::State& state)
{
    ShownCharts& charts = shown();
    for (auto _ : state)
        charts.paint();
}
BENCHMARK(SummaryChartPaintOnly)->Unit(benchmark::kMillisecond);

// The charts drawn anew on the shown window, as when the summary shows another period.
void SummaryChartFirstDrawYear(benchmark::State& state)
{
    ShownCharts& charts = shown();
    for (auto _ : state) {
        auto* panel = new ChartPanel([&charts] { return SummaryCharts(charts.period, charts.rules); }, {}, {},
                                     &charts.window);
        panel->resize(WindowSize);
        panel->show();
        charts.paint();
        state.PauseTiming();
        delete panel;
        state.ResumeTiming();
    }
}
BENCHMARK(SummaryChartFirstDrawYear)->Unit(benchmark::kMillisecond);

// Part of the figure: the charts' data alone.
void SummaryChartDataYear(benchmark::State& state)
{
    ShownCharts& charts = shown();
    for (auto _ : state) {
        charts.changeOneDay();
        const QList<ChartData> data = SummaryCharts(charts.period, charts.rules);
        benchmark::DoNotOptimize(data.size());
    }
}
BENCHMARK(SummaryChartDataYear)->Unit(benchmark::kMillisecond);

// The statistics window's charts of one employee's year (counts and rates by month), formed and
// painted on a shown window.
void StatsChartRedrawYear(benchmark::State& state)
{
    const PeriodExport& period = shown().period;
    const ReportModel model = yearOfOneEmployee(period);
    const RateRules rules{DefaultPresentCategories(period.legend), WorkdaysDue(period.holidays)};
    QWidget window;
    auto* panel = new ChartPanel(
        [&] {
            return ReportCharts(model, QStringLiteral("员工001"), YearStart, YearEnd, period.legend, rules);
        },
        {}, {}, &window);
    window.resize(WindowSize);
    panel->resize(WindowSize);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        panel->dataChanged();
        QCoreApplication::sendPostedEvents();
        window.repaint();
    }
}
BENCHMARK(StatsChartRedrawYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RunInterleaved(argc, argv);
    shownCharts().reset();
    return 0;
}
