/*
 * Works out one year's annual-leave and 调休-bank balances, in halves of a day, from plain lists of
 * dated uses. Both paths sort their input by date and classify each day against the hire and leave
 * dates with standingOf. Expiry is settled on the day reckonedOn returns. AnnualBalanceOf spends
 * carried halves before the year's own ones. AnnualBalanceCarried first runs it on the year
 * before, with nothing carried in, to find what may carry. BankBalanceOf replays every movement up
 * to the year's end through a BankLedger: a first-in first-out list of credits plus a debt.
 */
#include "leave/LeaveBalance.h"

#include <QList>
#include <algorithm>

namespace vantrel
{
namespace
{

UseStanding standingOf(const QDate& day, const LeaveDates& dates)
{
    // The hire day and the leave day themselves count. An invalid date sets no limit on that side.
    if (dates.hired.isValid() && day < dates.hired)
        return UseStanding::BeforeJoining;
    if (dates.left.isValid() && day > dates.left)
        return UseStanding::AfterLeaving;
    return UseStanding::Counted;
}

// The day by which expiries are reckoned: `asOf` within the year (the year's end for a past year,
// its start for one to come), or the last day recorded when that is later.
QDate reckonedOn(int year, const QDate& asOf, const QDate& lastRecorded)
{
    const QDate first(year, 1, 1);
    const QDate afterLast(year + 1, 1, 1);
    // The upper bound is 1 January of the next year, not 31 December, so for a past year anything
    // valid through 31 December is still held. Example: year 2024 with asOf 2025-06-10 gives
    // 2025-01-01.
    QDate day = std::clamp(asOf, first, afterLast);
    if (lastRecorded.isValid() && lastRecorded > day)
        day = lastRecorded;
    return day;
}

// The credits of the bank, oldest first, and what was taken beyond them.
class BankLedger
{
public:
    // An expiryMonths of 0 or less keeps every credit for good.
    BankLedger(int expiryMonths) : m_expiryMonths(expiryMonths) {}

    // Drops the credits no longer valid on `day`; the halves dropped.
    int expireBefore(const QDate& day)
    {
        int dropped = 0;
        // Only the front credit is tested. Credits are appended in date order, so once the oldest
        // is still valid, the later ones are too. Example: with expiry 3, a credit of 2024-01-15
        // is dropped on 2024-04-16 and kept on 2024-04-15.
        while (!m_credits.isEmpty() && m_expiryMonths > 0 &&
               m_credits.first().day.addMonths(m_expiryMonths) < day) {
            dropped += m_credits.first().halves;
            m_credits.removeFirst();
        }
        return dropped;
    }
    void credit(const QDate& day, int halves)
    {
        // A debt left by earlier over-spending is paid first. Example: owing 3 halves, a credit of
        // 2 leaves 1 owed and adds nothing; a credit of 4 clears the debt and adds a credit of 1.
        const int repaid = std::min(m_owed, halves);
        m_owed -= repaid;
        if (halves > repaid)
            m_credits.append({day, halves - repaid});
    }
    void debit(int halves)
    {
        // Draws on the oldest credits first. Whatever they cannot cover becomes debt, which is how
        // the balance goes below 0.
        while (halves > 0 && !m_credits.isEmpty()) {
            const int taken = std::min(halves, m_credits.first().halves);
            halves -= taken;
            m_credits.first().halves -= taken;
            if (m_credits.first().halves == 0)
                m_credits.removeFirst();
        }
        m_owed += halves;
    }
    int balance() const
    {
        int held = -m_owed;
        for (const Credit& credit : m_credits)
            held += credit.halves;
        return held;
    }

private:
    struct Credit {
        QDate day;
        int halves;
    };
    int m_expiryMonths;
    QList<Credit> m_credits;
    int m_owed = 0;
};

} // namespace

QDate CarryOver::until(int year) const
{
    const QDate day(year, untilMonth, untilDay);
    // An invalid day, such as 29 February in a common year or the 31st of a 30-day month, falls
    // back to the month's last day. Example: 2025, 2, 29 gives 2025-03-01 minus one day, which is
    // 2025-02-28.
    return day.isValid() ? day : QDate(year, untilMonth, 1).addMonths(1).addDays(-1);
}

AnnualBalance AnnualBalanceOf(const AnnualEntitlement& entitlement, const LeaveDates& dates, int year,
                              int carried, const CarryOver& carry, QVector<LeaveUse> uses, const QDate& asOf)
{
    AnnualBalance balance;
    balance.entitlement = entitlement;
    balance.carried = carried;
    if (carried > 0)
        balance.carriedUntil = carry.until(year);
    // The sort is stable and by day only, so uses on the same day keep their given order.
    std::stable_sort(uses.begin(), uses.end(),
                     [](const LeaveUse& a, const LeaveUse& b) { return a.day < b.day; });
    int carriedLeft = carried;
    int own = 0;
    QDate lastRecorded;
    for (const LeaveUse& use : uses) {
        // Days outside employment are still listed but draw on nothing.
        UsedLeave used{use.day, use.kind, use.halves, standingOf(use.day, dates), 0};
        if (used.standing == UseStanding::Counted) {
            // Carried halves go first, but only up to carriedUntil. Example: 4 halves carried
            // until 31 March, with 2 taken on 10 February and 2 on 5 April. The first use takes 2
            // carried halves and the second takes 2 own.
            if (use.day <= balance.carriedUntil)
                used.fromCarried = std::min(carriedLeft, use.halves);
            carriedLeft -= used.fromCarried;
            own += use.halves - used.fromCarried;
            balance.usedHalves += use.halves;
            lastRecorded = use.day;
        }
        balance.used.append(used);
    }
    // Continuing the example with asOf in June: 2 carried halves expire. For 5 days due,
    // ownRemaining is 10 − 2 = 8 and remaining is 8 + 2 − 2 = 8.
    if (carriedLeft > 0 && reckonedOn(year, asOf, lastRecorded) > balance.carriedUntil)
        balance.carriedExpired = carriedLeft;
    // Carried halves are left out here, which is why they never carry again.
    balance.ownRemaining = entitlement.days * 2 - own;
    balance.remaining = balance.ownRemaining + carriedLeft - balance.carriedExpired;
    return balance;
}

AnnualBalance AnnualBalanceCarried(const LeaveDates& dates, int year, std::optional<int> fixedDays,
                                   const CarryOver& carry, const QVector<LeaveUse>& usesBefore,
                                   const QVector<LeaveUse>& uses, const QDate& asOf)
{
    int carried = 0;
    // Carried stays 0 in three cases: maxDays is 0, the year before's entitlement is unknown, or
    // the employee was not employed that year.
    if (carry.maxDays > 0) {
        const AnnualEntitlement before = AnnualEntitlementOf(dates, year - 1, fixedDays);
        if (before.known && before.employed) {
            const AnnualBalance previous =
                AnnualBalanceOf(before, dates, year - 1, 0, carry, usesBefore, asOf);
            // The year before's own remainder is floored at 0 and capped at maxDays halves.
            // Example: with maxDays 5, 13 halves left are capped at 10.
            carried = std::clamp(previous.ownRemaining, 0, carry.maxDays * 2);
        }
    }
    return AnnualBalanceOf(AnnualEntitlementOf(dates, year, fixedDays), dates, year, carried, carry, uses,
                           asOf);
}

BankBalance BankBalanceOf(QVector<BankDay> days, int year, int expiryMonths, const LeaveDates& dates,
                          const QDate& asOf)
{
    // On the same day, credits sort before debits, so a day's overtime can cover that day's 调休.
    std::stable_sort(days.begin(), days.end(), [](const BankDay& a, const BankDay& b) {
        return a.day != b.day ? a.day < b.day : a.credit > b.credit; // a day's credit before its debit
    });
    BankBalance balance;
    BankLedger ledger(expiryMonths);
    const QDate first(year, 1, 1);
    bool opened = false;
    QDate lastRecorded;
    for (const BankDay& day : days) {
        if (day.day.year() > year)
            break;
        // At the first movement on or after 1 January, credits that expired earlier are dropped
        // before the opening is fixed. Those expiries lower the opening rather than counting as
        // expired.
        if (!opened && day.day >= first) {
            ledger.expireBefore(first);
            balance.opening = ledger.balance();
            opened = true;
        }
        const UseStanding standing = standingOf(day.day, dates);
        // Expiry runs before the movement is applied, so a debit cannot draw on a credit already
        // invalid that day. Movements before the year still move the ledger to build the opening,
        // but are not listed.
        const int expired = ledger.expireBefore(day.day);
        if (opened)
            balance.expired += expired;
        if (standing == UseStanding::Counted) {
            if (day.credit)
                ledger.credit(day.day, day.halves);
            else
                ledger.debit(day.halves);
        }
        if (opened) {
            balance.entries.append({day, standing});
            if (standing == UseStanding::Counted) {
                (day.credit ? balance.credited : balance.usedHalves) += day.halves;
                lastRecorded = day.day;
            }
        }
    }
    // With no movement in the year, the opening is settled here from the earlier ones.
    if (!opened) {
        ledger.expireBefore(first);
        balance.opening = ledger.balance();
    }
    balance.expired += ledger.expireBefore(reckonedOn(year, asOf, lastRecorded));
    balance.remaining = ledger.balance();
    return balance;
}

} // namespace vantrel
