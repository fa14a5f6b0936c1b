/*
 * Builds a year's statutory holiday days for the rule period the year falls in. Fixed Gregorian
 * days go through addDays, 春节 through addSpringFestival, and 端午节 and 中秋节 through LunarDay; the
 * list is then sorted by date. IsStatutoryDay rebuilds the year's list on every call and searches
 * it.
 */
#include "holidays/StatutoryDays.h"

#include "holidays/LunarDates.h"

#include <algorithm>
#include <cmath>

namespace vantrel
{
namespace
{

// The first years of the rules after the one before.
constexpr int YearOfSevenHolidays = 2008;
constexpr int YearOfSpringFestivalFromFirstDay = 2014;
constexpr int YearOfLongerSpringFestival = 2025;
// A holiday of one year only.
const QDate VictoryDay2015(2015, 9, 3);

// The rules' first days and lengths of the holidays that are not of the Chinese calendar.
void addDays(QList<StatutoryDay>* days, const QDate& first, int count, const QString& name)
{
    for (int n = 0; n < count; ++n)
        days->append({first.addDays(n), name});
}

void addSpringFestival(QList<StatutoryDay>* days, int year)
{
    const QDate newYear = LunarNewYear(year);
    const QString name = QStringLiteral("春节");
    // The middle branch covers both the years before 2008 and 2014–2024, which share 初一–初三.
    if (year >= YearOfLongerSpringFestival)
        addDays(days, newYear.addDays(-1), 4, name);
    else if (year >= YearOfSpringFestivalFromFirstDay || year < YearOfSevenHolidays)
        addDays(days, newYear, 3, name);
    else
        addDays(days, newYear.addDays(-1), 3, name);
}

} // namespace

QDate QingmingDay(int year)
{
    // The solar term's day in April for 2001..2099 (the 21st century's coefficients).
    const int yy = year - 2000;
    // e.g. 2024: floor(24 × 0.2422 + 4.81) = 10, minus 24 / 4 = 6, gives 4 April.
    return QDate(year, 4, int(std::floor(yy * 0.2422 + 4.81)) - yy / 4);
}

QList<StatutoryDay> StatutoryDaysOfYear(int year)
{
    QList<StatutoryDay> days;
    // Years outside the rules give an empty list, so IsStatutoryDay is false for every day of
    // them.
    if (year < FirstYearOfStatutoryRules || year > LastYearOfStatutoryRules)
        return days;
    const bool seven = year >= YearOfSevenHolidays;
    addDays(&days, QDate(year, 1, 1), 1, QStringLiteral("元旦"));
    addSpringFestival(&days, year);
    // QingmingDay is called only from 2008 on, inside its formula's years.
    if (seven)
        addDays(&days, QingmingDay(year), 1, QStringLiteral("清明节"));
    // 3 days before 2008, 1 day for 2008–2024, 2 days from 2025.
    addDays(&days, QDate(year, 5, 1),
            !seven                               ? 3
            : year >= YearOfLongerSpringFestival ? 2
                                                 : 1,
            QStringLiteral("劳动节"));
    if (seven) {
        addDays(&days, LunarDay(year, 5, 5), 1, QStringLiteral("端午节"));
        addDays(&days, LunarDay(year, 8, 15), 1, QStringLiteral("中秋节"));
    }
    addDays(&days, QDate(year, 10, 1), 3, QStringLiteral("国庆节"));
    if (year == VictoryDay2015.year())
        days.append({VictoryDay2015, QStringLiteral("抗日战争暨世界反法西斯战争胜利70周年纪念日")});
    // stable_sort keeps same-day entries in insertion order, so on 1 Oct 2020 中秋节 stays before
    // 国庆节.
    std::stable_sort(days.begin(), days.end(),
                     [](const StatutoryDay& a, const StatutoryDay& b) { return a.day < b.day; });
    return days;
}

bool IsStatutoryDay(const QDate& day)
{
    const QList<StatutoryDay> days = StatutoryDaysOfYear(day.year());
    return std::any_of(days.begin(), days.end(),
                       [&](const StatutoryDay& statutory) { return statutory.day == day; });
}

} // namespace vantrel
