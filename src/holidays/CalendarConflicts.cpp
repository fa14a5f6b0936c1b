/*
 * Finds attendance records that a change of the calendar has made wrong, and words each one for
 * display. DaysChangingKind keeps only the candidate days whose day-off status differs between two
 * calendars, sorted and without repeats. FindCalendarConflicts then reads the book's sheets one
 * month at a time for those days and checks every roster row against the book's current calendar.
 * ConflictText turns one result into a sentence.
 */
#include "holidays/CalendarConflicts.h"

#include "model/AttendanceBook.h"
#include "model/SheetMonth.h"

#include <algorithm>

namespace vantrel
{
namespace
{

// Indexed by QDate::dayOfWeek() minus one, so Monday is 0 and Sunday is 6.
constexpr const char16_t* WeekdayNames[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                            u"星期五", u"星期六", u"星期日"};

// The first of the month, compared with SheetMonth::first() to decide whether a new month must be
// read.
QDate monthOf(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

QList<QDate> DaysChangingKind(const HolidayCalendar& before, const HolidayCalendar& after,
                              const QList<QDate>& candidates)
{
    QList<QDate> days;
    for (const QDate& day : candidates) {
        // Invalid dates are skipped. A day whose kind is the same in both calendars cannot have
        // become a conflict.
        if (day.isValid() && before.isDayOff(day) != after.isDayOff(day))
            days.append(day);
    }
    // Sorting groups the days by month for FindCalendarConflicts. std::unique then drops repeats,
    // such as a day that is both removed and stored.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

bool FindCalendarConflicts(const AttendanceBook& book, const QList<QDate>& changed, const QDate& today,
                           QList<CalendarConflict>* conflicts, QString* error)
{
    conflicts->clear();
    SheetMonth month;
    for (const QDate& day : changed) {
        // A default SheetMonth has an invalid first day, so the first day always triggers a read.
        // Later days reread only when the month changes: 2015-03-07 and 2015-03-08 share one read,
        // and 2015-04-04 starts another.
        if (!month.first().isValid() || monthOf(day) != month.first()) {
            month = SheetMonth();
            if (!book.readMonth(day, &month, error))
                return false;
        }
        // The column within the month: 2015-03-07 against a first day of 2015-03-01 gives 6.
        const int index = int(month.first().daysTo(day));
        // This is judged by the book's calendar as it stands now, after the change.
        const bool dayOff = book.holidays().isDayOff(day);
        for (int row = 0; row < month.rows(); ++row) {
            const int category = month.at(row, index).category;
            // Category 0 means nothing is recorded. A blank is reported only on a workday up to
            // today, so future workdays never appear.
            if (dayOff && category != 0)
                conflicts->append(
                    {month.employees()[row], day, CalendarConflict::Kind::RecordedOnDayOff, category});
            else if (!dayOff && category == 0 && day <= today)
                conflicts->append({month.employees()[row], day, CalendarConflict::Kind::BlankWorkday, 0});
        }
    }
    return true;
}

QString ConflictText(const CalendarConflict& conflict, const QString& categoryCaption)
{
    // The date is followed by its weekday name, taken from dayOfWeek (1..7).
    const QString day = conflict.day.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral("（") +
                        QString::fromUtf16(WeekdayNames[conflict.day.dayOfWeek() - 1]) + QStringLiteral("）");
    if (conflict.kind == CalendarConflict::Kind::RecordedOnDayOff)
        return QStringLiteral("%1 %2 已记录为“%3”，现在是休息日")
            .arg(conflict.employee, day, categoryCaption);
    return QStringLiteral("%1 %2 现在是工作日，还没有记录").arg(conflict.employee, day);
}

} // namespace vantrel
