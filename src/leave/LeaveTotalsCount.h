#pragma once

// Counting a year of the leave balances' kept totals from `who` (widget-free; bound values): of
// each employee name, the halves of every leave kind and the 调休 bank's credits (a credit category
// in either half on a day off), month by month, in one grouped query.

#include "leave/LeaveTotalsStore.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

namespace vantrel
{

class HolidayCalendar;

// The key of a year in the kept totals' tables, as `who`.`mydate` begins with it: "2026".
QString LeaveTotalsYearKey(int year);

// The counts of `year` (the records whose `mydate` begins with it) of each of `names` that has
// any, the credits on the days `calendar` has off.
bool CountLeaveYear(QSqlDatabase db, int year, const QStringList& names, const HolidayCalendar& calendar,
                    QHash<QString, YearTotals>* totals, QString* error);

} // namespace vantrel
