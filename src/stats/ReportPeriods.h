#pragma once

// The days of the statistics window's periods, as DateLists (newest first).

#include "stats/ReportQuery.h"

#include <QDate>
#include <QList>

namespace vantrel
{

enum class Period { ThisMonth, LastMonth, ThisWeek, LastWeek, Last7Days, Last30Days };

// `count` days: `date`, then each day before it.
QList<QDate> DatesBackFrom(int count, const QDate& date);
// The DateKeys of the dates, in the order given.
DateList DateListOf(const QList<QDate>& dates);
// Every day of the month containing `date`, from its last day back to its first.
DateList MonthDateList(const QDate& date);
// The days a period covers, seen from `today`.
DateList PeriodDays(Period period, const QDate& today);

} // namespace vantrel
