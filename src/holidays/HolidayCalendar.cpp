/*
 * Implements the calendar rules: a holiday row for a day overrides the weekend. Weekends also
 * round-trip through a comma-separated text.
 */
#include "holidays/HolidayCalendar.h"

#include <algorithm>

namespace vantrel
{

QString HolidayKindText(HolidayKind kind)
{
    return kind == HolidayKind::WorkingDay ? QStringLiteral("调休上班") : QStringLiteral("休息日");
}

Weekend DefaultWeekend()
{
    return {6, 7};
}

QString WeekendText(const Weekend& weekend)
{
    QStringList parts;
    for (int day : weekend)
        parts.append(QString::number(day));
    // For example, {6, 7} gives "6,7".
    return parts.join(u',');
}

Weekend WeekendOfText(const QString& text)
{
    Weekend weekend;
    // Each part is trimmed before parsing, so " 7, 6,9,6" yields {6, 7}: 9 is out of range and the
    // second 6 is a repeat.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int day = part.trimmed().toInt(&ok);
        if (ok && day >= 1 && day <= 7 && !weekend.contains(day))
            weekend.append(day);
    }
    // The result is sorted whatever order the text used.
    std::sort(weekend.begin(), weekend.end());
    return weekend;
}

const Holiday* HolidayCalendar::holiday(const QDate& day) const
{
    const auto found = m_days.constFind(day);
    return found == m_days.constEnd() ? nullptr : &*found;
}

QList<Holiday> HolidayCalendar::holidaysOfYear(int year) const
{
    QList<Holiday> rows;
    // QHash iteration has no order, so the year's rows are sorted by date afterwards.
    for (const Holiday& holiday : m_days) {
        if (holiday.day.year() == year)
            rows.append(holiday);
    }
    std::sort(rows.begin(), rows.end(), [](const Holiday& a, const Holiday& b) { return a.day < b.day; });
    return rows;
}

bool HolidayCalendar::isWeekend(const QDate& day) const
{
    return m_weekend.contains(day.dayOfWeek());
}

bool HolidayCalendar::isDayOff(const QDate& day) const
{
    // A row always wins over the weekend. A 调休上班 row on a Saturday makes it a workday, and a 休息日
    // row on a Wednesday makes it a day off.
    if (const Holiday* row = holiday(day))
        return row->kind == HolidayKind::DayOff;
    return isWeekend(day);
}

bool HolidayCalendar::isStatutoryHoliday(const QDate& day) const
{
    const Holiday* row = holiday(day);
    return row && row->kind == HolidayKind::DayOff && row->statutory;
}

bool HolidayCalendar::operator==(const HolidayCalendar& other) const
{
    // Weekends are compared as sets, so {7, 6} equals {6, 7}. This matters because setWeekend
    // keeps whatever order it is given.
    Weekend mine = m_weekend;
    Weekend theirs = other.m_weekend;
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    return mine == theirs && m_days == other.m_days;
}

} // namespace vantrel
