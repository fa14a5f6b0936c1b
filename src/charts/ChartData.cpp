/*
 * Turns report rows, summary grids and the book's pay settings into chart data: category counts as
 * stacked bars and attendance rates by month as lines. Counts arrive in halves of days and are
 * divided by HalvesPerDay for display. Rates are present halves over due days times HalvesPerDay,
 * in percent. RateRules pair the present categories with a DaysDue function; WorkdaysDue builds
 * that function from a holiday calendar, and BookRateRules narrows it to each employee's span of
 * employment. ReportCharts and SummaryCharts gather the single charts each window shows.
 */
#include "charts/ChartData.h"

#include "employees/DepartmentGroups.h"
#include "employees/Employee.h"
#include "store/DateText.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <memory>

namespace vantrel
{
namespace
{

const QString CategoryTitle = QStringLiteral("各类别天数");
const QString EmployeeRateTitle = QStringLiteral("出勤率（按月）");
const QString EmployeeBarsTitle = QStringLiteral("每人各类别天数");
const QString DepartmentRateTitle = QStringLiteral("各部门出勤率（按月）");
const QString EveryoneLine = QStringLiteral("全部人员");
constexpr const char16_t* PresentCaptions[] = {u"正常上班", u"迟到", u"代班"};
constexpr double Percent = 100.0;
// Returned where no days are due, so a rate line breaks there instead of dropping to zero.
constexpr double NoRate = std::numeric_limits<double>::quiet_NaN();
// Each kind of leave after the first is this much darker than the one before (of 100).
constexpr int ShadeStep = 18;
// The floor of a kind's shade share: 100 − 18 × 4 is already 28, so from step 4 on every further
// kind keeps this share.
constexpr int DarkestShare = 28;
constexpr Colorref LineColours[] = {0x00B07020, 0x002060E0, 0x0040A040, 0x00A040A0,
                                    0x000090D0, 0x00808000, 0x00404080, 0x00606060};

double daysOf(int halves)
{
    return double(halves) / HalvesPerDay;
}

// The rate in percent of `presentHalves` over `dueDays`; NaN when nothing is due.
double rateOf(int presentHalves, int dueDays)
{
    // Zero or negative due days yield NaN rather than a division by zero.
    if (dueDays <= 0)
        return NoRate;
    // Each due day holds HalvesPerDay halves, so when every due half is present the rate is
    // exactly 100. It goes above 100 when more present halves are recorded than are due.
    return Percent * presentHalves / (double(dueDays) * HalvesPerDay);
}

int presentHalvesOf(const DayMark& mark, const PresentCategories& present)
{
    int halves = 0;
    // Sums the halves of each present category on this day's mark; categories outside the set add
    // nothing.
    for (const int category : present)
        halves += mark.halvesOf(category);
    return halves;
}

int presentHalvesOf(char cell, const PresentCategories& present)
{
    int halves = 0;
    // The same sum, read from a raw grid cell byte so the department chart can work on packed grid
    // rows.
    for (const int category : present)
        halves += GridHalvesOf(cell, category);
    return halves;
}

// A series with `value` at label `at` of `count` and nothing elsewhere.
ChartSeries singleBar(const QString& name, Colorref colour, int count, int at, double value)
{
    // Every other label gets 0, so in a stacked chart this series only adds height to the bar at
    // `at`.
    ChartSeries series{name, colour, QList<double>(count, 0.0)};
    series.values[at] = value;
    return series;
}

QStringList monthLabels(const QList<PeriodMonth>& months)
{
    QStringList labels;
    for (const PeriodMonth& month : months)
        labels.append(MonthLabel(month.first));
    return labels;
}

} // namespace

PresentCategories DefaultPresentCategories(const LegendEntries& legend)
{
    PresentCategories present;
    // Each of the eight legend slots is compared with all three captions. Several matching slots
    // all enter the set, and the set drops repeats.
    for (int n = 1; n <= LegendCount; ++n) {
        for (const char16_t* caption : PresentCaptions) {
            if (legend[std::size_t(n - 1)].caption == QString::fromUtf16(caption))
                present.insert(n);
        }
    }
    return present;
}

DaysDue WorkdaysDue(const HolidayCalendar& calendar)
{
    // Every employee of a chart asks for the same months: each span is counted once.
    auto counted = std::make_shared<QHash<QPair<qint64, qint64>, int>>();
    return [calendar, counted](const QString&, const QDate& from, const QDate& to) {
        const QPair<qint64, qint64> span(from.toJulianDay(), to.toJulianDay());
        if (const auto known = counted->constFind(span); known != counted->cend())
            return *known;
        int days = 0;
        // Both ends are included; the validity check ends the walk if addDays leaves the range
        // QDate can hold.
        for (QDate day = from; day.isValid() && day <= to; day = day.addDays(1))
            days += calendar.isWorkday(day) ? 1 : 0;
        counted->insert(span, days);
        return days;
    };
}

RateRules BookRateRules(const AttendanceBook& book)
{
    // The pay settings say which categories are present; a day is due while the employee is
    // employed, as in the payroll columns.
    PresentCategories present;
    for (int status : book.paySettings().presentStatuses)
        present.insert(status);
    // Keyed by name: of two employees with the same name, the one read later replaces the earlier.
    QHash<QString, Employee> employees;
    for (const Employee& employee : book.employees())
        employees.insert(employee.name, employee);
    const DaysDue workdays = WorkdaysDue(book.holidays());
    DaysDue due = [workdays, employees](const QString& name, const QDate& from, const QDate& to) {
        const auto found = employees.constFind(name);
        // A name the book does not know is due on every working day of the span.
        if (found == employees.constEnd())
            return workdays(name, from, to);
        // Clamps the span to the employment: someone hired on the 10th and still employed is due
        // only from the 10th to the span's end. A hire after `to` or a departure before `from`
        // leaves first after last, which gives 0.
        const QDate first = found->hired.isValid() ? std::max(from, found->hired) : from;
        const QDate last = found->left.isValid() ? std::min(to, found->left) : to;
        return first <= last ? workdays(name, first, last) : 0;
    };
    return {present, due};
}

bool IsLongPeriod(const QDate& first, const QDate& last)
{
    // Both ends count, so a span of exactly 62 days is not long and one of 63 is.
    return first.isValid() && last.isValid() && first.daysTo(last) + 1 > LongPeriodDays;
}

QList<PeriodMonth> MonthsOf(const QDate& first, const QDate& last)
{
    QList<PeriodMonth> months;
    if (!first.isValid() || !last.isValid())
        return months;
    // Each step ends at the earlier of its month's last day and `last`, and the next starts the
    // day after. A period beginning mid-month therefore opens with that day to the month's end,
    // and the final entry is cut at `last`. When first is after last the list stays empty.
    for (QDate start = first; start <= last;) {
        const QDate monthEnd = QDate(start.year(), start.month(), 1).addMonths(1).addDays(-1);
        const QDate end = std::min(monthEnd, last);
        months.append({start, end});
        start = end.addDays(1);
    }
    return months;
}

QString MonthLabel(const QDate& day)
{
    return QStringLiteral("%1年%2月").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0'));
}

Colorref KindShade(Colorref colour, int step)
{
    // The share of 100 each channel keeps: step 0 keeps 100, step 1 keeps 82 and step 2 keeps 64,
    // down to 28 from step 4 onward.
    const int share = std::max(DarkestShare, 100 - ShadeStep * step);
    Colorref shaded = 0;
    // Scales the three low bytes one at a time, so a channel of 200 at share 82 becomes 164; the
    // top byte is not carried over and ends up 0.
    for (int shift = 0; shift < 24; shift += 8)
        shaded |= (((colour >> shift) & 0xFF) * Colorref(share) / 100) << shift;
    return shaded;
}

Colorref LineColour(int n)
{
    constexpr int count = int(std::size(LineColours));
    // The double modulo also wraps negative numbers: with eight colours, 9 gives index 1 and −1
    // gives index 7.
    return LineColours[((n % count) + count) % count];
}

ChartData CategoryChart(const ReportModel& model, const LegendEntries& legend)
{
    ChartData chart{ChartKind::StackedBars, CategoryTitle, {}, {}};
    QList<int> shown;
    // Only categories with at least one half day get a bar; `shown` maps each bar's position back
    // to its category number.
    for (int n = 1; n <= LegendCount; ++n) {
        if (model.halvesOf(n) > 0) {
            shown.append(n);
            chart.labels.append(legend[std::size_t(n - 1)].caption);
        }
    }
    for (int at = 0; at < shown.size(); ++at) {
        const int category = shown.at(at);
        const Colorref colour = legend[std::size_t(category - 1)].colour;
        int withKind = 0;
        QList<ChartSeries> kinds;
        // Kinds of other categories and kinds without halves are skipped. The first matching kind
        // gets shade step 1, so every kind is darker than its category's own colour.
        for (const LeaveKind& kind : model.kinds) {
            const int halves = model.kindHalves.value(kind.id);
            if (kind.category != category || halves <= 0)
                continue;
            withKind += halves;
            const QString name =
                chart.labels.at(at) + QStringLiteral("（") + kind.name + QStringLiteral("）");
            kinds.append(singleBar(name, KindShade(colour, int(kinds.size()) + 1), int(shown.size()), at,
                                   daysOf(halves)));
        }
        // The category's halves not booked under any kind. This series is added ahead of the kinds
        // so it sits first in the stack, and it is left out when the kinds cover every half.
        const int plain = model.halvesOf(category) - withKind;
        if (plain > 0 || kinds.isEmpty())
            chart.series.append(
                singleBar(chart.labels.at(at), colour, int(shown.size()), at, daysOf(std::max(0, plain))));
        chart.series.append(kinds);
    }
    return chart;
}

ChartData EmployeeRateChart(const QString& employee, const QList<ReportRow>& rows, const QDate& first,
                            const QDate& last, const RateRules& rules)
{
    const QList<PeriodMonth> months = MonthsOf(first, last);
    ChartData chart{ChartKind::RateLines, EmployeeRateTitle, monthLabels(months), {}};
    // Present halves per month, summed from the rows whose day falls inside that month; a row
    // outside every month adds nothing.
    QList<int> present(months.size(), 0);
    for (const ReportRow& row : rows) {
        const QDate day = DateOfText(row.dateKey);
        for (int m = 0; m < months.size(); ++m) {
            if (day >= months.at(m).first && day <= months.at(m).last)
                present[m] += presentHalvesOf(row.mark(), rules.present);
        }
    }
    ChartSeries line{employee, LineColour(0), {}};
    for (int m = 0; m < months.size(); ++m) {
        // Without a due function every month has 0 due days and a NaN rate.
        const int due = rules.due ? rules.due(employee, months.at(m).first, months.at(m).last) : 0;
        line.values.append(rateOf(present.at(m), due));
    }
    chart.series.append(line);
    return chart;
}

ChartData EmployeeBarsChart(const PeriodExport& period)
{
    ChartData chart{ChartKind::StackedBars, EmployeeBarsTitle, {}, {}};
    for (const SummaryRow& row : period.summary)
        chart.labels.append(row.employee);
    // One series per category across all employees, in summary order. A category with no halves
    // for anyone is dropped, so the legend lists only categories that occur.
    for (int n = 1; n <= LegendCount; ++n) {
        ChartSeries series{period.captionOf(n), period.legend[std::size_t(n - 1)].colour, {}};
        int total = 0;
        for (const SummaryRow& row : period.summary) {
            const int halves = row.halves[std::size_t(n - 1)];
            total += halves;
            series.values.append(daysOf(halves));
        }
        if (total > 0)
            chart.series.append(series);
    }
    return chart;
}

ChartData DepartmentRateChart(const PeriodExport& period, const RateRules& rules)
{
    const QList<PeriodMonth> months = MonthsOf(period.first, period.last);
    ChartData chart{ChartKind::RateLines, DepartmentRateTitle, monthLabels(months), {}};
    QStringList departments;
    for (const SummaryRow& row : period.summary)
        departments.append(row.department);
    const QList<DepartmentGroup> groups = GroupByDepartment(departments);
    // The present halves of every value a cell of the grid can hold.
    std::array<int, 256> presentInCell{};
    for (int cell = 0; cell < int(presentInCell.size()); ++cell)
        presentInCell[std::size_t(cell)] = presentHalvesOf(char(cell), rules.present);
    for (const DepartmentGroup& group : groups) {
        // When grouping yields a single group with no department, its line is named for everyone.
        const QString name =
            groups.size() == 1 && group.title == NoDepartmentTitle ? EveryoneLine : group.title;
        ChartSeries line{name, LineColour(int(chart.series.size())), {}};
        for (const PeriodMonth& month : months) {
            // The month's first and last day as offsets from the period's first day; these offsets
            // index the bytes of each grid row.
            const int from = int(period.first.daysTo(month.first));
            const int to = int(period.first.daysTo(month.last));
            int present = 0;
            int due = 0;
            // Members are indexes used in both period.grid and period.summary. A member with no
            // grid row, or with a shorter row, adds no present halves for the missing days but is
            // still counted as due.
            for (const int e : group.members) {
                if (e < period.grid.size()) {
                    const QByteArray& days = period.grid.at(e);
                    for (int d = from; d <= to && d < days.size(); ++d)
                        present += presentInCell[uchar(days.at(d))];
                }
                if (rules.due)
                    due += rules.due(period.summary.at(e).employee, month.first, month.last);
            }
            line.values.append(rateOf(present, due));
        }
        chart.series.append(line);
    }
    return chart;
}

QList<ChartData> ReportCharts(const ReportModel& model, const QString& employee, const QDate& first,
                              const QDate& last, const LegendEntries& legend, const RateRules& rules)
{
    QList<ChartData> charts{CategoryChart(model, legend)};
    QDate from = first;
    QDate to = last;
    // If either end is invalid and the report has rows, the span falls back to the dates of the
    // first and last rows. With no rows the dates stay invalid, IsLongPeriod is false and only the
    // counts chart is returned.
    if ((!from.isValid() || !to.isValid()) && !model.rows.isEmpty()) {
        from = DateOfText(model.rows.first().dateKey);
        to = DateOfText(model.rows.last().dateKey);
    }
    if (IsLongPeriod(from, to))
        charts.append(EmployeeRateChart(employee, model.rows, from, to, rules));
    return charts;
}

QList<ChartData> SummaryCharts(const PeriodExport& period, const RateRules& rules)
{
    return {EmployeeBarsChart(period), DepartmentRateChart(period, rules)};
}

} // namespace vantrel
