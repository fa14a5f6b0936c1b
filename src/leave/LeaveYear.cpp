/*
 * Turns marked days into leave movements: annual uses of the year and the year before, bank debits
 * by kind, and bank credits on days off. These go, with the rules and the employee's dates, to
 * AnnualBalanceCarried and BankBalanceOf to make a LeaveYear. LeaveMovementsOf reads whole marks
 * with credits, while AddLeaveKinds and AddKindHalves add to existing movements without credits.
 * Days after the year are never counted.
 */
#include "leave/LeaveYear.h"

#include "holidays/HolidayCalendar.h"

#include <algorithm>

namespace vantrel
{
namespace
{

bool creditsBank(int status)
{
    return std::find(std::begin(BankCreditStatuses), std::end(BankCreditStatuses), status) !=
           std::end(BankCreditStatuses);
}

// Adds `halves` of `kind` on `day`, joined to the day's entry of the same kind.
void addUse(QVector<LeaveUse>* uses, const QDate& day, int kind, int halves)
{
    // Only the last entry is merged, so halves of one day join only when added one after another.
    // For example, a split morning and afternoon of the same kind give one entry of 2 halves.
    if (!uses->isEmpty() && uses->last().day == day && uses->last().kind == kind) {
        uses->last().halves += halves;
        return;
    }
    uses->append({day, kind, halves});
}

void addBank(QVector<BankDay>* bank, const QDate& day, bool credit, int kind, int halves)
{
    // Credits and debits stay in separate entries even on the same day.
    if (!bank->isEmpty() && bank->last().day == day && bank->last().credit == credit &&
        bank->last().kind == kind) {
        bank->last().halves += halves;
        return;
    }
    bank->append({day, halves, credit, kind});
}

} // namespace

namespace
{

// Adds `halves` of `kind` (none: 0) on `day` to the balances it draws on.
void addKind(LeaveMovements* movements, const QDate& day, int kind, int halves, int year, bool annualRead,
             const QVector<int>& annualKinds, const QVector<int>& bankKinds)
{
    if (kind <= 0)
        return;
    // Days of `year` go to annual and days of the year before go to annualBefore; older days reach
    // only the bank.
    if (annualRead && annualKinds.contains(kind))
        addUse(day.year() == year ? &movements->annual : &movements->annualBefore, day, kind, halves);
    if (bankKinds.contains(kind))
        addBank(&movements->bank, day, false, kind, halves);
}

// Adds the halves of `mark` on `day`, each `count` times; credits only when `calendar` is given.
void addMark(LeaveMovements* movements, const QDate& day, const DayMark& mark, int count, int year,
             const QVector<int>& annualKinds, const QVector<int>& bankKinds, const HolidayCalendar* calendar)
{
    if (day.year() > year)
        return;
    // Unsplit, the morning carries HalvesPerDay per count; split, each half carries one per count.
    // For example, count 2 gives 2 halves per half.
    const int halvesEach = (mark.split() ? 1 : HalvesPerDay) * count;
    const bool annualRead = day.year() >= year - 1;
    for (const HalfMark* half : {&mark.morning, mark.afternoon ? &*mark.afternoon : nullptr}) {
        if (!half)
            continue;
        addKind(movements, day, half->kind, halvesEach, year, annualRead, annualKinds, bankKinds);
        // A credit is recorded under kind 0 only with a calendar, a crediting status and a day
        // off.
        if (calendar && creditsBank(half->status) && calendar->isDayOff(day))
            addBank(&movements->bank, day, true, 0, halvesEach);
    }
}

} // namespace

LeaveMovements LeaveMovementsOf(const QVector<MarkedDay>& days, int year, const QVector<int>& annualKinds,
                                const QVector<int>& bankKinds, const HolidayCalendar& calendar)
{
    LeaveMovements movements;
    for (const MarkedDay& day : days)
        addMark(&movements, day.day, day.mark, 1, year, annualKinds, bankKinds, &calendar);
    return movements;
}

void AddLeaveKinds(LeaveMovements* movements, const QDate& day, const DayMark& mark, int count, int year,
                   const QVector<int>& annualKinds, const QVector<int>& bankKinds)
{
    // Without a calendar, no credits are added, only the kinds' uses.
    addMark(movements, day, mark, count, year, annualKinds, bankKinds, nullptr);
}

void AddKindHalves(LeaveMovements* movements, const QDate& day, int kind, int halves, int year,
                   const QVector<int>& annualKinds, const QVector<int>& bankKinds)
{
    if (day.year() <= year)
        addKind(movements, day, kind, halves, year, day.year() >= year - 1, annualKinds, bankKinds);
}

LeaveYear LeaveYearOf(const Employee& employee, int year, const LeaveRules& rules, const LeaveKinds& kinds,
                      const HolidayCalendar& calendar, const QVector<MarkedDay>& days, const QDate& asOf)
{
    return LeaveYearOfMovements(
        employee, year, rules,
        LeaveMovementsOf(days, year, AnnualKindsOf(rules, kinds), BankKindsOf(rules, kinds), calendar), asOf);
}

LeaveYear LeaveYearOfMovements(const Employee& employee, int year, const LeaveRules& rules,
                               const LeaveMovements& movements, const QDate& asOf)
{
    const LeaveDates dates{employee.startedWork, employee.hired, employee.left};
    LeaveYear leave{employee, year, {}, {}};
    leave.annual = AnnualBalanceCarried(dates, year, rules.fixedDaysOf(employee.id), rules.carry,
                                        movements.annualBefore, movements.annual, asOf);
    leave.bank = BankBalanceOf(movements.bank, year, rules.bankExpiryMonths, dates, asOf);
    return leave;
}

QString LeaveKindName(const LeaveKinds& kinds, int id)
{
    for (const LeaveKind& kind : kinds) {
        if (kind.id == id)
            return kind.name;
    }
    // An id missing from `kinds` is named by its number, e.g. 7 gives "假别 7".
    return QStringLiteral("假别 %1").arg(id);
}

} // namespace vantrel
