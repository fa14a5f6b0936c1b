#pragma once

// An employee's leave balances of one year (widget-free, pure), counted in halves of a day: the
// annual leave with the days carried from the year before, and the 调休 bank.
//
// - Leave taken before 入职 or after 离职 is listed as such and counted nowhere.
// - Days carried from the year before (up to a number of days, from what the year before left of
//   its own days) are used first, until the day they are valid to; what is left of them then
//   expires. The carried days themselves never carry again.
// - The 调休 bank: a rest day or holiday worked credits its halves; 调休 taken uses the oldest
//   credits first. With an expiry, a credit may be used until the same day so many months later.
//   Taking more than the bank holds leaves it below 0; later credits make that up first.
// - Days after `asOf` (today) still count as recorded (planned leave); carried days and credits
//   expire by the later of `asOf` and the last day recorded.

#include "leave/AnnualLeave.h"
#include "store/DayMark.h"

#include <QDate>
#include <QVector>

namespace vantrel
{

// One day, or half day, of leave taken (or of overtime, for the bank).
struct LeaveUse {
    QDate day;
    int kind = 0;   // the leave kind's id
    int halves = 2; // 1: half a day
    bool operator==(const LeaveUse&) const = default;
};

enum class UseStanding { Counted, BeforeJoining, AfterLeaving };

// A day of the year as its balance counts it.
struct UsedLeave {
    QDate day;
    int kind = 0;
    int halves = 0;
    UseStanding standing = UseStanding::Counted;
    int fromCarried = 0; // halves drawn on the days carried from the year before
};

// Unused annual leave kept into the next year: up to `maxDays`, valid to the given day of it.
struct CarryOver {
    int maxDays = 0; // 0: nothing is carried
    int untilMonth = 3;
    int untilDay = 31;
    bool operator==(const CarryOver&) const = default;
    // The last day the carried days may be taken in `year` (29 February: the 28th without it).
    QDate until(int year) const;
};

struct AnnualBalance {
    AnnualEntitlement entitlement;
    int carried = 0;         // halves carried from the year before
    QDate carriedUntil;      // null when nothing is carried
    int carriedExpired = 0;  // halves of them that expired unused
    QVector<UsedLeave> used; // every day of the year drawing on the annual leave, in date order
    int usedHalves = 0;      // the counted ones
    int remaining = 0;       // halves still to take (meaningless when !entitlement.known)
    int ownRemaining = 0;    // what the year's own days leave: what the next year may carry
};

// The year's annual leave balance from its entitlement, the halves carried into it and the leave
// taken in it.
AnnualBalance AnnualBalanceOf(const AnnualEntitlement& entitlement, const LeaveDates& dates, int year,
                              int carried, const CarryOver& carry, QVector<LeaveUse> uses, const QDate& asOf);
// The same, with the carried halves reckoned from the year before (whose own leave was taken
// from `usesBefore`; nothing is taken as carried into that one).
AnnualBalance AnnualBalanceCarried(const LeaveDates& dates, int year, std::optional<int> fixedDays,
                                   const CarryOver& carry, const QVector<LeaveUse>& usesBefore,
                                   const QVector<LeaveUse>& uses, const QDate& asOf);

// One movement of the 调休 bank.
struct BankDay {
    QDate day;
    int halves = 2;
    bool credit = false; // true: overtime on a day off; false: 调休 taken
    int kind = 0;        // a debit's leave kind
    bool operator==(const BankDay&) const = default;
};

struct BankEntry {
    BankDay day;
    UseStanding standing = UseStanding::Counted;
};

struct BankBalance {
    int opening = 0;  // halves held at the start of the year
    int credited = 0; // earned in the year
    int usedHalves = 0;
    int expired = 0; // credits that expired in the year
    int remaining = 0;
    QVector<BankEntry> entries; // the year's movements, in date order
};

// The bank of `year` from every movement known (those before the year make its opening);
// `expiryMonths` 0: credits never expire.
BankBalance BankBalanceOf(QVector<BankDay> days, int year, int expiryMonths, const LeaveDates& dates,
                          const QDate& asOf);

} // namespace vantrel
