// The charts' data: counts per category and kind in halves, months of a period, attendance rates by
// month across a year with the calendar's holidays, the summary's bars and department rates.

#include "charts/ChartData.h"
#include "employees/Departments.h"
#include "store/DateText.h"

#include <QTest>

#include <cmath>

using namespace vantrel;

namespace
{

constexpr int Present = 2; // 正常上班 in the design legend
constexpr int Absent = 3;  // 缺勤
constexpr int Leave = 1;   // 休假
// Kind codes rather than categories: modelOf files both under Leave, so they stack on top of plain
// leave.
constexpr int AnnualLeave = 11;
constexpr int SickLeave = 12;

LegendEntries legend()
{
    return DesignLegend();
}

// A status of 0 becomes an empty status text, a day with nothing recorded. When afternoon is
// given, it marks the afternoon half with its own category and kind, and status then covers the
// morning only.
ReportRow row(const QDate& day, int status, int kind = 0, std::optional<HalfMark> afternoon = std::nullopt)
{
    return ReportRow(DateKeyOf(day), status ? QString::number(status) : QString(), QString(), kind,
                     afternoon);
}

// Tallies the rows with TallyInto once the two leave kinds are registered. dayCount is the number
// of rows, so an empty list gives a model with no days.
ReportModel modelOf(const QList<ReportRow>& rows)
{
    ReportModel model;
    model.rows = rows;
    model.kinds = {{AnnualLeave, Leave, QStringLiteral("年假")}, {SickLeave, Leave, QStringLiteral("病假")}};
    TallyInto(rows, &model);
    model.dayCount = int(rows.size());
    return model;
}

// 2025 with 1 January off and Saturday 8 February worked (调休上班).
HolidayCalendar calendar2025()
{
    HolidayCalendar calendar;
    calendar.insert({QDate(2025, 1, 1), HolidayKind::DayOff, QStringLiteral("元旦")});
    calendar.insert({QDate(2025, 2, 8), HolidayKind::WorkingDay, QStringLiteral("调休")});
    return calendar;
}

// An expected NaN must be matched by a NaN, because every arithmetic comparison with NaN fails.
// Other values may differ by less than 1e-9, which absorbs rounding in rates such as 100 * 19.5 /
// 21. The failure message names the index.
void compareValues(const QList<double>& actual, const QList<double>& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int n = 0; n < actual.size(); ++n) {
        if (std::isnan(expected.at(n)))
            QVERIFY2(std::isnan(actual.at(n)), qPrintable(QString::number(n)));
        else
            QVERIFY2(std::abs(actual.at(n) - expected.at(n)) < 1e-9,
                     qPrintable(QStringLiteral("%1: %2 != %3").arg(n).arg(actual.at(n)).arg(expected.at(n))));
    }
}

} // namespace

class ChartDataTest : public QObject
{
    Q_OBJECT
private slots:
    void categoriesStackTheirKindsInHalves();
    void presentCategoriesFollowTheCaptions_data();
    void presentCategoriesFollowTheCaptions();
    void monthsOfAPeriod_data();
    void monthsOfAPeriod();
    void ratesByMonthAcrossAYear();
    void reportChartsAddTheRatesForALongPeriod_data();
    void reportChartsAddTheRatesForALongPeriod();
    void summaryBarsPerEmployee();
    void departmentRatesSumTheirPeople();
};

void ChartDataTest::categoriesStackTheirKindsInHalves()
{
    const QDate d(2025, 3, 3);
    // Halves traced: Present gets 3 March whole (1.0) plus the afternoon of 4 March (0.5), so 1.5.
    // Annual leave gets only that morning (0.5). Sick leave gets all of 5 March (1.0) and plain
    // leave gets 6 March (1.0). 7 March has no status and adds nothing.
    const ReportModel model = modelOf({
        row(d, Present),
        row(d.addDays(1), Leave, AnnualLeave, HalfMark{Present, 0}), // 上午 年假, 下午 正常上班
        row(d.addDays(2), Leave, SickLeave),
        row(d.addDays(3), Leave),
        row(d.addDays(4), 0),
    });
    const LegendEntries entries = legend();
    const ChartData chart = CategoryChart(model, entries);
    QCOMPARE(chart.kind, ChartKind::StackedBars);
    // Only categories with any halves become labels, in category order: Leave (1) comes before
    // Present (2), and the empty day gets no column.
    QCOMPARE(chart.labels, QStringList({QStringLiteral("休假"), QStringLiteral("正常上班")}));
    const Colorref leaveColour = entries[Leave - 1].colour;
    // Each series has one value per label. The kinds follow the plain leave series and are shaded
    // from its colour by their place in model.kinds: 1 for annual leave, 2 for sick leave.
    const QList<ChartSeries> expected = {
        {QStringLiteral("休假"), leaveColour, {1.0, 0.0}},
        {QStringLiteral("休假（年假）"), KindShade(leaveColour, 1), {0.5, 0.0}},
        {QStringLiteral("休假（病假）"), KindShade(leaveColour, 2), {1.0, 0.0}},
        {QStringLiteral("正常上班"), entries[Present - 1].colour, {0.0, 1.5}},
    };
    QCOMPARE(chart.series, expected);
    // Shades of different kinds must differ even when derived from white.
    QVERIFY(KindShade(0xFFFFFF, 1) != KindShade(0xFFFFFF, 2));
    // With no rows there is no chart at all: isEmpty must hold.
    QVERIFY(CategoryChart(modelOf({}), entries).isEmpty());
}

void ChartDataTest::presentCategoriesFollowTheCaptions_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("present");
    // Empty captions keep the design legend, whose present categories are 2, 7 and 8.
    QTest::newRow("design legend") << QStringList() << QList<int>{2, 7, 8};
    // Presence follows the captions, not the numbers: 正常上班, 代班 and 迟到 sit at 1, 5 and 8 here, so
    // those three are present.
    QTest::newRow("a new database's order")
        << QStringList{"正常上班", "休假", "请假", "缺勤", "代班", "普通加班", "节日加班", "迟到"}
        << QList<int>{1, 5, 8};
    // Once 正常上班 is renamed to 上班, category 2 stops counting as present, and only 迟到 (7) and 代班 (8)
    // remain.
    QTest::newRow("renamed") << QStringList{"休假",     "上班",     "缺勤", "上半天",
                                            "普通加班", "节日加班", "迟到", "代班"}
                             << QList<int>{7, 8};
}

void ChartDataTest::presentCategoriesFollowTheCaptions()
{
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, present);
    LegendEntries entries = legend();
    // Only the first captions.size() entries are overwritten; the rest keep their design captions.
    for (int n = 0; n < captions.size(); ++n)
        entries[std::size_t(n)].caption = captions.at(n);
    QCOMPARE(DefaultPresentCategories(entries), PresentCategories(present.cbegin(), present.cend()));
}

void ChartDataTest::monthsOfAPeriod_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("months"); // "first..last" of each
    // Each month is clipped to the period: the first starts on 15 January, the last ends on 10
    // March, and February runs whole.
    QTest::newRow("cut at both ends")
        << QDate(2025, 1, 15) << QDate(2025, 3, 10)
        << QStringList{"2025-01-15..2025-01-31", "2025-02-01..2025-02-28", "2025-03-01..2025-03-10"};
    QTest::newRow("one day") << QDate(2025, 2, 28) << QDate(2025, 2, 28)
                             << QStringList{"2025-02-28..2025-02-28"};
    QTest::newRow("across the year") << QDate(2024, 12, 31) << QDate(2025, 1, 1)
                                     << QStringList{"2024-12-31..2024-12-31", "2025-01-01..2025-01-01"};
    QTest::newRow("leap February") << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                   << QStringList{"2024-02-01..2024-02-29"};
    // A period that ends before it starts, or that has an invalid date, has no months.
    QTest::newRow("reversed") << QDate(2025, 3, 1) << QDate(2025, 2, 1) << QStringList();
    QTest::newRow("invalid") << QDate() << QDate(2025, 2, 1) << QStringList();
}

void ChartDataTest::monthsOfAPeriod()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, months);
    QStringList found;
    for (const PeriodMonth& month : MonthsOf(first, last))
        found.append(month.first.toString(Qt::ISODate) + QStringLiteral("..") +
                     month.last.toString(Qt::ISODate));
    QCOMPARE(found, months);
}

void ChartDataTest::ratesByMonthAcrossAYear()
{
    const HolidayCalendar calendar = calendar2025();
    // Every working day present, except: 3 February absent, the afternoon of 4 February absent,
    // Saturday 1 March worked beyond what is due, nothing recorded in December.
    QList<ReportRow> rows;
    // Rows stop at 30 November, so December has days due but nothing recorded and rates 0 rather
    // than NaN. Besides calendar workdays, only Saturday 1 March is recorded. 1 January, a day
    // off, gets no row and is not due, so January stays at 100.
    for (QDate day(2025, 1, 1); day <= QDate(2025, 11, 30); day = day.addDays(1)) {
        if (day == QDate(2025, 2, 3))
            rows.append(row(day, Absent));
        else if (day == QDate(2025, 2, 4))
            rows.append(row(day, Present, 0, HalfMark{Absent, 0}));
        else if (calendar.isWorkday(day) || day == QDate(2025, 3, 1))
            rows.append(row(day, Present));
    }
    // Due days come from the calendar, so Saturday 8 February, a worked day, is due.
    const RateRules rules{DefaultPresentCategories(legend()), WorkdaysDue(calendar)};
    // The period is the whole year, which gives twelve monthly labels even though the rows end in
    // November.
    const ChartData chart =
        EmployeeRateChart(QStringLiteral("甲"), rows, QDate(2025, 1, 1), QDate(2025, 12, 31), rules);
    QCOMPARE(chart.kind, ChartKind::RateLines);
    QCOMPARE(chart.labels.size(), 12);
    QCOMPARE(chart.labels.first(), QStringLiteral("2025年01月"));
    QCOMPARE(chart.series.size(), 1);
    QCOMPARE(chart.series.first().name, QStringLiteral("甲"));
    QList<double> expected(12, 100.0);
    // February traced: 20 weekdays plus 8 February make 21 due. All are present except 3 February
    // (−1) and the afternoon of 4 February (−0.5), giving 19.5 / 21 ≈ 92.86%.
    expected[1] = 100.0 * 19.5 / 21; // February: 20 weekdays and the worked Saturday due
    // Rates may exceed 100: 22 / 21 ≈ 104.76%.
    expected[2] = 100.0 * 22 / 21;   // March: 21 weekdays due, 22 worked
    expected[11] = 0;
    compareValues(chart.series.first().values, expected);

    // Nothing due: no rate rather than a division by nothing.
    const RateRules nothingDue{rules.present, [](const QString&, const QDate&, const QDate&) { return 0; }};
    // The due function receives the employee and the month's first and last days. Returning 0 for
    // every month must give NaN for January.
    compareValues(
        EmployeeRateChart({}, rows, QDate(2025, 1, 1), QDate(2025, 1, 31), nothingDue).series.first().values,
        {qQNaN()});
}

void ChartDataTest::reportChartsAddTheRatesForALongPeriod_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("charts");
    QTest::newRow("a month") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << 1;
    // The rates chart joins the counts only beyond 62 days. 1 January to 3 March is 31 + 28 + 3 =
    // 62 days inclusive, so one chart; one more day gives two.
    QTest::newRow("62 days") << QDate(2025, 1, 1) << QDate(2025, 3, 3) << 1;
    QTest::newRow("63 days") << QDate(2025, 1, 1) << QDate(2025, 3, 4) << 2;
    // Invalid dates take the records' own span, 2 January to 2 May, which is long enough for the
    // rates.
    QTest::newRow("all records over four months") << QDate() << QDate() << 2;
}

void ChartDataTest::reportChartsAddTheRatesForALongPeriod()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, charts);
    // Two present days four months apart, so the span of all records is long.
    const ReportModel model = modelOf({row(QDate(2025, 1, 2), Present), row(QDate(2025, 5, 2), Present)});
    const RateRules rules{DefaultPresentCategories(legend()), WorkdaysDue(HolidayCalendar())};
    const QList<ChartData> found = ReportCharts(model, QStringLiteral("甲"), first, last, legend(), rules);
    QCOMPARE(found.size(), charts);
    // The second chart holds the rates, and in every two-chart row its months start at January.
    if (charts == 2) {
        QCOMPARE(found.last().kind, ChartKind::RateLines);
        QCOMPARE(found.last().labels.first(), QStringLiteral("2025年01月"));
    }
}

namespace
{

// 甲 (销售) and 乙 (销售) and 丙 (no department), January and February 2025, each day `cells`
// gives them.
PeriodExport periodOf(const std::function<char(int person, const QDate& day)>& cell)
{
    PeriodExport period;
    period.first = QDate(2025, 1, 1);
    period.last = QDate(2025, 2, 28);
    period.legend = legend();
    period.employees = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    const QStringList departments = {QStringLiteral("销售"), QStringLiteral("销售"), QString()};
    // For each employee, one byte per day comes from cell, and the summary's halves per category
    // are summed from those same bytes, so the summary and the grid agree.
    for (int e = 0; e < period.employees.size(); ++e) {
        SummaryRow summary;
        summary.employee = period.employees.at(e);
        summary.department = departments.at(e);
        QByteArray days(period.dayCount(), 0);
        for (int d = 0; d < period.dayCount(); ++d) {
            days[d] = cell(e, period.first.addDays(d));
            // GridHalvesOf gives the halves of a day's cell that fall in category n. Summing over
            // every day and all LegendCount categories fills summary.halves, indexed from 0.
            for (int n = 1; n <= LegendCount; ++n)
                summary.halves[std::size_t(n - 1)] += GridHalvesOf(days.at(d), n);
        }
        period.grid.append(days);
        period.summary.append(summary);
    }
    return period;
}

} // namespace

void ChartDataTest::summaryBarsPerEmployee()
{
    // 甲 present on 10 days, 乙 half days of leave on 3, 丙 nothing.
    const PeriodExport period = periodOf([](int person, const QDate& day) {
        // Cells are set only for 1–10 January; every other day stays 0, which is empty.
        if (day.day() > 10 || day.month() != 1)
            return char(0);
        // With no afternoon given, the whole day is present, 10 days in all for 甲.
        if (person == 0)
            return GridCellOf({{Present, 0}, std::nullopt});
        // A morning of leave with an empty afternoon, on 3 days: 3 halves, so 1.5 days for 乙.
        if (person == 1 && day.day() <= 3)
            return GridCellOf({{Leave, 0}, HalfMark{0, 0}});
        return char(0);
    });
    const ChartData chart = EmployeeBarsChart(period);
    QCOMPARE(chart.labels, period.employees);
    // Values follow period.employees (甲, 乙, 丙). Only categories with halves appear, leave before
    // present, and 丙 keeps its zeros.
    const QList<ChartSeries> expected = {
        {QStringLiteral("休假"), period.legend[Leave - 1].colour, {0.0, 1.5, 0.0}},
        {QStringLiteral("正常上班"), period.legend[Present - 1].colour, {10.0, 0.0, 0.0}},
    };
    QCOMPARE(chart.series, expected);
}

void ChartDataTest::departmentRatesSumTheirPeople()
{
    // Present: 甲 5 days in January and 4 in February, 乙 on 3 days of January and half of
    // 2 February, 丙 every day of February.
    const PeriodExport period = periodOf([](int person, const QDate& day) {
        const char present = GridCellOf({{Present, 0}, std::nullopt});
        if (person == 0 && day.day() <= (day.month() == 1 ? 5 : 4))
            return present;
        if (person == 1 && day.month() == 1 && day.day() <= 3)
            return present;
        if (person == 1 && day == QDate(2025, 2, 2))
            return GridCellOf({{Present, 0}, HalfMark{Absent, 0}});
        if (person == 2 && day.month() == 2)
            return present;
        return char(0);
    });
    // Days due per person and month: 甲 10 and 8, 乙 20 and 8, 丙 always 20.
    const QHash<QString, QList<int>> due = {
        {QStringLiteral("甲"), {10, 8}}, {QStringLiteral("乙"), {20, 8}}, {QStringLiteral("丙"), {20, 20}}};
    const RateRules rules{DefaultPresentCategories(legend()),
                          [due](const QString& employee, const QDate& from, const QDate&) {
                              // The due count is picked by the month of the period's first day. An
                              // unknown employee or month gives 0 through the QHash and QList
                              // value defaults.
                              return due.value(employee).value(from.month() - 1);
                          }};
    const ChartData chart = DepartmentRateChart(period, rules);
    QCOMPARE(chart.labels, QStringList({QStringLiteral("2025年01月"), QStringLiteral("2025年02月")}));
    QCOMPARE(chart.series.size(), 2);
    QCOMPARE(chart.series.at(0).name, QStringLiteral("销售"));
    // 销售 is 甲 plus 乙. January: 5 + 3 = 8 present of 10 + 20 due (26.67%). February: 4 + 0.5, the
    // morning of 2 February, of 8 + 8 due (28.125%).
    compareValues(chart.series.at(0).values, {100.0 * 8 / 30, 100.0 * 4.5 / 16});
    QCOMPARE(chart.series.at(1).name, NoDepartmentTitle);
    // 丙 has no department: 0 of 20 in January, and all 28 days of February against 20 due, 140%.
    compareValues(chart.series.at(1).values, {0.0, 100.0 * 28 / 20});
    QVERIFY(chart.series.at(0).colour != chart.series.at(1).colour);

    // Nobody in a department: one line for everyone.
    PeriodExport undivided = period;
    // With every department cleared, everyone must merge into one line named 全部人员, not a line
    // under NoDepartmentTitle.
    for (SummaryRow& summary : undivided.summary)
        summary.department.clear();
    const ChartData everyone = DepartmentRateChart(undivided, rules);
    QCOMPARE(everyone.series.size(), 1);
    QCOMPARE(everyone.series.first().name, QStringLiteral("全部人员"));
    // January: 8 / (10 + 20 + 20). February: 4.5 + 28 = 32.5 over 8 + 8 + 20 = 36.
    compareValues(everyone.series.first().values, {100.0 * 8 / 50, 100.0 * 32.5 / 36});
}

QTEST_GUILESS_MAIN(ChartDataTest)
#include "ChartDataTest.moc"
