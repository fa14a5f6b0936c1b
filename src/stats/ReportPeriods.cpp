/*
 * Builds the report periods' day lists. Each period becomes a start date and a count,
 * DatesBackFrom steps back one day at a time, and DateListOf turns the dates into DateKeys, so
 * every list runs newest first.
 */
#include "stats/ReportPeriods.h"

#include "store/DateText.h"

namespace vantrel
{
namespace
{

constexpr int DaysPerWeek = 7;
constexpr int RecentWeek = 7;
constexpr int RecentMonth = 30;

// The Sunday ending the week (Monday to Sunday) that contains `date`.
QDate sundayOfWeek(const QDate& date)
{
    return date.addDays(DaysPerWeek - WeekdayNumber(date));
}

} // namespace

QList<QDate> DatesBackFrom(int count, const QDate& date)
{
    QList<QDate> dates;
    dates.reserve(count);
    for (int i = 0; i < count; ++i)
        dates.append(date.addDays(-i));
    return dates;
}

DateList DateListOf(const QList<QDate>& dates)
{
    DateList list;
    list.reserve(dates.size());
    for (const QDate& date : dates)
        list.append(DateKeyOf(date));
    return list;
}

DateList MonthDateList(const QDate& date)
{
    const int days = date.daysInMonth();
    // Counts back from the month's last day. For a 29-day month, that gives 29 dates from the 29th
    // down to the 1st.
    return DateListOf(DatesBackFrom(days, QDate(date.year(), date.month(), days)));
}

DateList PeriodDays(Period period, const QDate& today)
{
    switch (period) {
    case Period::ThisMonth:
        return MonthDateList(today);
    case Period::LastMonth:
        return MonthDateList(today.addMonths(-1));
    case Period::ThisWeek:
        return DateListOf(DatesBackFrom(DaysPerWeek, sundayOfWeek(today)));
    case Period::LastWeek:
        // Today minus its weekday number is seven days before sundayOfWeek(today), which is the
        // Sunday ending the previous week. The seven days back from it cover that whole week.
        return DateListOf(DatesBackFrom(DaysPerWeek, today.addDays(-WeekdayNumber(today))));
    case Period::Last7Days:
        return DateListOf(DatesBackFrom(RecentWeek, today));
    case Period::Last30Days:
        return DateListOf(DatesBackFrom(RecentMonth, today));
    }
    return {};
}

} // namespace vantrel
