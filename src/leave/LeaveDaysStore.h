#pragma once

// Reading the days the leave balances are made of (widget-free; bound values): of the given
// employees' records, those with a kind of the annual leave in either half within a period, those
// with a kind of the 调休 bank up to its end (earlier years included: the bank keeps what they
// left) and, when asked, those whose category may credit the bank; the rest is not read.

#include "leave/LeaveYear.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace vantrel
{

struct LeaveDaysAsked {
    QDate first;     // the annual leave's kinds are read from here
    QDate last;      // everything up to here
    QDate bankFirst; // the bank's kinds and credits from here; null: from the first day recorded
    QVector<int> annualKinds;
    QVector<int> bankKinds;
    bool credits = true; // the days whose category may credit the bank (on any day: days off are told
                         // by whoever reckons)
};

// Hands each such record of the given (distinct) employees to `take` with the employee's place in
// `employees`, in no particular order. A record whose `mydate` is no date is skipped. A book of an
// older schema, without kinds, gives the bank's credits alone.
bool ReadLeaveDays(QSqlDatabase db, const QStringList& employees, const LeaveDaysAsked& asked,
                   const std::function<void(int employee, const MarkedDay& day)>& take, QString* error);

// Records of one employee with the same marks in a span of days: a month from `monthsFrom` on, a
// year before it.
struct LeaveDayCount {
    QDate from; // the span's first day
    int kind = 0;
    std::optional<int> afternoonKind; // set for split days
    QString statusText;               // `myinfo` and `pm_info` (none for a whole day), for credits
    std::optional<QString> afternoonText;
    bool credit = false; // a count of the bank's credits (on days off), not of kinds
    int days = 0;
};
// The span of days a LeaveDayCount starting on `from` covers.
QDate LeaveCountSpanEnd(const QDate& from, const QDate& monthsFrom);

// The records ReadLeaveDays would give, counted by employee, span and marks in the queries
// themselves: the kinds, and the credits on `daysOff` (every day off from the first day recorded).
bool CountLeaveDays(QSqlDatabase db, const QStringList& employees, const LeaveDaysAsked& asked,
                    const QDate& monthsFrom, const QVector<QDate>& daysOff,
                    const std::function<void(int employee, const LeaveDayCount& count)>& take,
                    QString* error);

// Some days of one employee, from `first` to `last`.
struct NamedSpan {
    QString employee;
    QDate first;
    QDate last;
};
// Hands every record in each of `spans` (of a book with half days) to `take` with the span's place
// in `spans`, in no particular order; a few queries for all of them.
bool ReadDaysInSpans(QSqlDatabase db, const QVector<NamedSpan>& spans,
                     const std::function<void(int span, const MarkedDay& day)>& take, QString* error);

// The first day any of `employees` has a record on (from 1900 on); null when none has.
bool FirstRecordedDay(QSqlDatabase db, const QStringList& employees, QDate* first, QString* error);

} // namespace vantrel
