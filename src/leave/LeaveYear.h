#pragma once

// One employee's leave balances of a year, made from the stored days (widget-free): which halves
// draw on the annual leave, which on the 调休 bank and which credit it.

#include "employees/Employee.h"
#include "leave/LeaveRules.h"
#include "store/DayMark.h"

#include <QDate>
#include <QVector>

namespace vantrel
{

class HolidayCalendar;

// The days a year's annual leave is reckoned from: the year before it and the year itself (what the
// year before leaves is carried, nothing from earlier). The 调休 bank is reckoned from every day
// recorded up to the year's end: credits never expire without an expiry, and what was taken
// beyond the bank stays owed.
inline QDate LeaveReadFirst(int year)
{
    return QDate(year - 1, 1, 1);
}
inline QDate LeaveReadLast(int year)
{
    return QDate(year, 12, 31);
}

// A stored day of an employee.
struct MarkedDay {
    QDate day;
    DayMark mark;
};

// One employee's year.
struct LeaveYear {
    Employee employee;
    int year = 0;
    AnnualBalance annual;
    BankBalance bank;
};

// What the balances draw on and credit, from one employee's days (any order).
struct LeaveMovements {
    QVector<LeaveUse> annualBefore; // the year before's annual leave
    QVector<LeaveUse> annual;       // the year's
    QVector<BankDay> bank;          // credits and 调休 taken, up to the year's end
};
LeaveMovements LeaveMovementsOf(const QVector<MarkedDay>& days, int year, const QVector<int>& annualKinds,
                                const QVector<int>& bankKinds, const HolidayCalendar& calendar);
// Adds `count` days marked `mark` on `day` (its kinds only: no credit) to `movements`.
void AddLeaveKinds(LeaveMovements* movements, const QDate& day, const DayMark& mark, int count, int year,
                   const QVector<int>& annualKinds, const QVector<int>& bankKinds);

// Adds `halves` of the leave kind `kind` taken in the span starting on `day` to `movements`.
void AddKindHalves(LeaveMovements* movements, const QDate& day, int kind, int halves, int year,
                   const QVector<int>& annualKinds, const QVector<int>& bankKinds);

// The employee's balances of `year` from the days read from LeaveReadFirst to LeaveReadLast.
LeaveYear LeaveYearOf(const Employee& employee, int year, const LeaveRules& rules, const LeaveKinds& kinds,
                      const HolidayCalendar& calendar, const QVector<MarkedDay>& days, const QDate& asOf);

// The same from the movements already made of them.
LeaveYear LeaveYearOfMovements(const Employee& employee, int year, const LeaveRules& rules,
                               const LeaveMovements& movements, const QDate& asOf);

// The name a kind id shows ("年假"); "假别 <id>" for a kind no longer listed.
QString LeaveKindName(const LeaveKinds& kinds, int id);

} // namespace vantrel
