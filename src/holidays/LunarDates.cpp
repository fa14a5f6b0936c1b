/*
 * Converts Chinese-calendar dates to Gregorian ones through ICU. LunarDay sets a Chinese calendar
 * in UTC to the wanted year, month and day and turns its millisecond time into a day count from
 * 1970; LunarNewYear and LunarNewYearsEve build on it.
 */
#include "holidays/LunarDates.h"

#include <unicode/ucal.h>

#include <cmath>
#include <memory>

namespace vantrel
{
namespace
{

// ICU counts Chinese years from 2637 BC: the year beginning in Gregorian 1984 is 4621.
constexpr int ChineseYearOffset = 2637;
constexpr double MillisecondsPerDay = 86400000.0;
const QDate UnixEpoch(1970, 1, 1);

struct CalendarClose {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};

} // namespace

QDate LunarDay(int year, int month, int day)
{
    UErrorCode status = U_ZERO_ERROR;
    // Midnight in UTC: the milliseconds count whole days from 1970-01-01.
    const std::unique_ptr<UCalendar, CalendarClose> calendar(
        ucal_open(u"UTC", -1, "zh_CN@calendar=chinese", UCAL_DEFAULT, &status));
    if (U_FAILURE(status))
        return {};
    // Clears every field first so no field of the current time mixes into the date set below.
    ucal_clear(calendar.get());
    ucal_set(calendar.get(), UCAL_EXTENDED_YEAR, year + ChineseYearOffset);
    ucal_set(calendar.get(), UCAL_MONTH, month - 1);
    ucal_set(calendar.get(), UCAL_IS_LEAP_MONTH, 0);
    ucal_set(calendar.get(), UCAL_DATE, day);
    const UDate millis = ucal_getMillis(calendar.get(), &status);
    if (U_FAILURE(status))
        return {};
    // floor keeps dates before 1970, whose milliseconds are negative, on the right day.
    return UnixEpoch.addDays(qint64(std::floor(millis / MillisecondsPerDay)));
}

QDate LunarNewYear(int year)
{
    return LunarDay(year, 1, 1);
}

QDate LunarNewYearsEve(int year)
{
    const QDate newYear = LunarNewYear(year);
    return newYear.isValid() ? newYear.addDays(-1) : QDate();
}

} // namespace vantrel
