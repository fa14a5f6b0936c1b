#pragma once

// Which days are worked: the weekend weekdays and the holiday table's exceptions (widget-free).

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace vantrel
{

enum class HolidayKind { DayOff = 1, WorkingDay = 2 };

// One row of the holiday table: a day off (休息日) or a working weekend day (调休上班).
struct Holiday {
    QDate day;
    HolidayKind kind = HolidayKind::DayOff;
    QString title;
    // A day off that is a statutory public holiday itself (法定节假日), as opposed to a weekend
    // day moved by 调休; work on it is overtime of the holiday kind.
    bool statutory = false;

    bool operator==(const Holiday&) const = default;
};

// The caption of a kind as the editor lists it: "休息日" / "调休上班".
QString HolidayKindText(HolidayKind kind);

// Weekdays are numbered Monday 1 .. Sunday 7; a weekend is a set of them, stored as "6,7".
using Weekend = QList<int>;
Weekend DefaultWeekend();
QString WeekendText(const Weekend& weekend);
// The weekdays named in a stored text; numbers outside 1..7 and repeats are dropped.
Weekend WeekendOfText(const QString& text);

class HolidayCalendar
{
public:
    HolidayCalendar() : m_weekend(DefaultWeekend()) {}

    const Weekend& weekend() const { return m_weekend; }
    void setWeekend(const Weekend& weekend) { m_weekend = weekend; }

    void insert(const Holiday& holiday) { m_days.insert(holiday.day, holiday); }
    void remove(const QDate& day) { m_days.remove(day); }
    void clearHolidays() { m_days.clear(); }
    // The table's row of the day; null when the day has none.
    const Holiday* holiday(const QDate& day) const;
    // The rows of a year, in date order.
    QList<Holiday> holidaysOfYear(int year) const;

    bool isWeekend(const QDate& day) const;
    // A day off: a holiday row of kind 休息日, or a weekend day without a 调休上班 row.
    bool isDayOff(const QDate& day) const;
    bool isWorkday(const QDate& day) const { return !isDayOff(day); }
    // A day off whose holiday row is marked statutory.
    bool isStatutoryHoliday(const QDate& day) const;

    // The same rows and the same weekend days (in any order).
    bool operator==(const HolidayCalendar& other) const;

private:
    Weekend m_weekend;
    QHash<QDate, Holiday> m_days;
};

} // namespace vantrel
