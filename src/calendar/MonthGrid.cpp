/*
 * Places months in the month list and lays a month's days onto the numbered day cells, Monday
 * first; LayoutOfMonth reads a month text into the first day, weekday and day count that every
 * cell and key lookup uses.
 */
#include "calendar/MonthGrid.h"

#include "app/ProductConstants.h"

#include "store/DateText.h"

#include <algorithm>

namespace vantrel
{

int LastListYear(const QDate& today)
{
    // The list always reaches at least next year.
    return std::max(LastListYearAtLeast, today.year() + 1);
}

int MonthListIndex(int year, int month)
{
    // Example: year 2011, month 3 gives 2 * 12 + 2 = 26.
    return (year - FirstListYear) * MonthsPerYear + (month - 1);
}

int CurrentMonthIndex(const QDate& today)
{
    // Years before the list fall back to the first item.
    if (today.year() < FirstListYear)
        return 0;
    return MonthListIndex(today.year(), today.month());
}

int MonthLayout::dayOfCell(int cell) const
{
    // A month starting on Wednesday (3) shows day 1 in cell 3; cell 2 gives 0, and with 31 days
    // cell 34 gives 32, also 0.
    const int day = cell - firstWeekday + 1;
    return day >= 1 && day <= days ? day : 0;
}

QStringList MonthLayout::dateKeys() const
{
    // DateKeys: four-digit year, month and day padded to two digits, joined by "/"
    // (the month's keys differ only in the day).
    const QString firstKey =
        QStringLiteral("%1/%2/01").arg(first.year()).arg(first.month(), 2, 10, QLatin1Char('0'));
    // Index of the tens digit: each key copies the first key and overwrites its last two
    // characters, so day 17 writes '1' then '7'.
    const qsizetype tens = firstKey.size() - 2;
    QStringList keys;
    keys.reserve(days);
    for (int day = 1; day <= days; ++day) {
        QString key = firstKey;
        key[tens] = QChar(u'0' + day / 10);
        key[tens + 1] = QChar(u'0' + day % 10);
        keys.append(std::move(key));
    }
    return keys;
}

QDate FirstDayOfMonthText(const QString& monthText)
{
    return DateOfText(monthText + QStringLiteral("1") + DaySuffix);
}

MonthLayout LayoutOfMonth(const QString& monthText)
{
    MonthLayout layout;
    layout.first = FirstDayOfMonthText(monthText);
    // An unreadable text keeps days at 0, so every cell gives 0 and dateKeys is empty.
    if (layout.first.isValid()) {
        layout.firstWeekday = WeekdayNumber(layout.first);
        layout.days = layout.first.daysInMonth();
    }
    return layout;
}

} // namespace vantrel
