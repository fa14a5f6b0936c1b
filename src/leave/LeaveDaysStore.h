#pragma once

// Reading the days the leave balances are made of (widget-free; one query, bound values): of
// the given employees' records in a period, those with one of the given kinds of leave in either
// half and, on the given days off, those whose category may credit the 调休 bank; the rest of the
// period is not read.

#include "leave/LeaveYear.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace vantrel
{

// Hands each such record of the given (distinct) employees' days from `first` to `last` to `take`
// with the employee's place in `employees`, in no particular order. A record whose `mydate` is no
// date is skipped. A book of an older schema, without kinds, gives the bank's credits alone.
bool ReadLeaveDays(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                   const QVector<int>& kinds, const QVector<QDate>& daysOff,
                   const std::function<void(int employee, const MarkedDay& day)>& take, QString* error);

} // namespace vantrel
