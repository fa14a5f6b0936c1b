#pragma once

// Days of the Chinese (lunar) calendar as Gregorian dates, from ICU's Chinese calendar
// (widget-free).

#include <QDate>

namespace vantrel
{

// The Gregorian date of day `day` (1..30) of the ordinary (not leap) month `month` (1..12) of the
// Chinese year that begins in Gregorian `year`; null when ICU cannot tell.
QDate LunarDay(int year, int month, int day);

// 初一 of the first month (春节) in Gregorian `year`.
QDate LunarNewYear(int year);
// 除夕: the last day of the twelfth month of the Chinese year that ends in Gregorian `year`,
// the day before LunarNewYear(year).
QDate LunarNewYearsEve(int year);

} // namespace vantrel
