#pragma once

// Reads the all-day events of an iCalendar file, the form public holiday calendars are published
// in. A pure function from bytes to holidays, so it can be fed anything.

#include "holidays/HolidayCalendar.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vantrel
{

// Files above this size are not holiday calendars.
constexpr qsizetype MaxIcsBytes = 4 * 1024 * 1024;
// An event longer than this is not a holiday.
constexpr int MaxHolidayEventDays = 60;

struct IcsResult {
    bool ok = false;
    QString error;         // why the file was refused (Chinese, for the user)
    QList<Holiday> days;   // one per day, in file order; a day named twice keeps its last event
    int skippedEvents = 0; // events that are not all-day or not readable
};

// Every day of every all-day VEVENT (DTSTART;VALUE=DATE, up to DTEND exclusive). A summary
// containing "班" (as in 补班, 上班) makes the days working days, any other summary days off.
// A file that is not an iCalendar calendar, or holds no all-day event, is refused whole.
IcsResult ReadIcsHolidays(const QByteArray& bytes);

} // namespace vantrel
