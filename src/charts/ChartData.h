#pragma once

// What the charts of the statistics window and the summary show, formed from what those windows
// read through the book: the period's counts per category and kind of leave (stacked bars), the
// attendance rate by month (lines), one stacked bar per employee and each department's rate by
// month. Widget-free and pure: the chart widgets (charts/ChartViews) draw it as it is.

#include "export/PeriodExport.h"
#include "holidays/HolidayCalendar.h"
#include "legend/LegendStore.h"
#include "stats/ReportModel.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace vantrel
{

enum class ChartKind {
    StackedBars, // one bar per label, each series a part of it (counts in days)
    RateLines,   // one line per series through the labels (percent; NaN where nothing is due)
};

struct ChartSeries {
    QString name;
    Colorref colour = White;
    QList<double> values; // one per label
    bool operator==(const ChartSeries&) const = default;
};

struct ChartData {
    ChartKind kind = ChartKind::StackedBars;
    QString title;
    QStringList labels; // along the bottom axis
    QList<ChartSeries> series;
    bool isEmpty() const { return labels.isEmpty() || series.isEmpty(); }
};

// The categories (1..8) whose days count as present in an attendance rate.
using PresentCategories = QSet<int>;
// The categories the legend names 正常上班, 迟到 or 代班: the present ones unless set otherwise.
PresentCategories DefaultPresentCategories(const LegendEntries& legend);

// The days `employee` is due to work from `from` to `to` (both included, within one month).
using DaysDue = std::function<int(const QString& employee, const QDate& from, const QDate& to)>;
// Every working day of the calendar is due, for everyone.
DaysDue WorkdaysDue(const HolidayCalendar& calendar);

// How an attendance rate is counted.
struct RateRules {
    PresentCategories present;
    DaysDue due;
};

// The categories the pay settings count as present; every working day of the book's holiday
// calendar on which the employee was employed is due.
RateRules BookRateRules(const AttendanceBook& book);

// A period longer than this many days shows its attendance rate by month.
inline constexpr int LongPeriodDays = 62;
bool IsLongPeriod(const QDate& first, const QDate& last);

// A month of a period: its days within the period.
struct PeriodMonth {
    QDate first;
    QDate last;
};
// The months from `first` to `last`, the first and last cut to the period.
QList<PeriodMonth> MonthsOf(const QDate& first, const QDate& last);
// "2026-03".
QString MonthLabel(const QDate& day);

// A kind of leave's colour: its category's, darker for each kind after the first (`step` 0, 1, ..).
Colorref KindShade(Colorref colour, int step);
// The colour of the n-th line of a rate chart (0, 1, ..), repeating.
Colorref LineColour(int n);

// The statistics report's counts: one bar per category with a count, stacked from the days
// without a kind of leave and each kind's days (in halves: a half day counts 0.5).
ChartData CategoryChart(const ReportModel& model, const LegendEntries& legend);

// One employee's attendance rate by month from the report's rows, from `first` to `last`.
ChartData EmployeeRateChart(const QString& employee, const QList<ReportRow>& rows, const QDate& first,
                            const QDate& last, const RateRules& rules);

// The summary: one bar per employee, stacked by category (halves of days), categories without a
// count left out.
ChartData EmployeeBarsChart(const PeriodExport& period);

// The summary: each department's attendance rate by month (the grid's days of its people); one
// line when nobody has a department.
ChartData DepartmentRateChart(const PeriodExport& period, const RateRules& rules);

// The statistics window's charts of a report (`first` and `last` invalid: from its first row's day
// to its last): the counts, and for a long period the rate by month too.
QList<ChartData> ReportCharts(const ReportModel& model, const QString& employee, const QDate& first,
                              const QDate& last, const LegendEntries& legend, const RateRules& rules);

// The summary's charts: the bars per employee and the departments' rates by month.
QList<ChartData> SummaryCharts(const PeriodExport& period, const RateRules& rules);

} // namespace vantrel
