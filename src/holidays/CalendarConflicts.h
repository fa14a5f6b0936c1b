#pragma once

// Days whose records no longer fit the calendar after a change of the holidays or the weekend
// (widget-free): a day recorded with a category that is now a day off, and a day now worked that
// has passed without a category.

#include "holidays/HolidayCalendar.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vantrel
{

class AttendanceBook;

struct CalendarConflict {
    enum class Kind { RecordedOnDayOff, BlankWorkday };
    QString employee;
    QDate day;
    Kind kind = Kind::RecordedOnDayOff;
    int category = 0; // the recorded category (1..8) of a day now off

    bool operator==(const CalendarConflict&) const = default;
};

// The days among `candidates` that are worked in one calendar and off in the other, in date
// order without repeats.
QList<QDate> DaysChangingKind(const HolidayCalendar& before, const HolidayCalendar& after,
                              const QList<QDate>& candidates);

// The conflicts on `changed` days (DaysChangingKind) for every roster employee, as the book
// stores them now: recorded days now off, and days now worked up to `today` left without a
// category. By date, then roster order. False, with the reason, when the days cannot be read.
bool FindCalendarConflicts(const AttendanceBook& book, const QList<QDate>& changed, const QDate& today,
                           QList<CalendarConflict>* conflicts, QString* error);

// "甲 2015年03月07日（星期六）已记录为“正常上班”，现在是休息日" and the like.
QString ConflictText(const CalendarConflict& conflict, const QString& categoryCaption);

} // namespace vantrel
