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
    if (!uses->isEmpty() && uses->last().day == day && uses->last().kind == kind) {
        uses->last().halves += halves;
        return;
    }
    uses->append({day, kind, halves});
}

void addBank(QVector<BankDay>* bank, const QDate& day, bool credit, int kind, int halves)
{
    if (!bank->isEmpty() && bank->last().day == day && bank->last().credit == credit &&
        bank->last().kind == kind) {
        bank->last().halves += halves;
        return;
    }
    bank->append({day, halves, credit, kind});
}

} // namespace

LeaveMovements LeaveMovementsOf(const QVector<MarkedDay>& days, int year, const QVector<int>& annualKinds,
                                const QVector<int>& bankKinds, const HolidayCalendar& calendar)
{
    LeaveMovements movements;
    for (const MarkedDay& day : days) {
        if (day.day.year() > year)
            continue;
        const int halvesEach = day.mark.split() ? 1 : HalvesPerDay;
        QVector<HalfMark> halves{day.mark.morning};
        if (day.mark.afternoon)
            halves.append(*day.mark.afternoon);
        for (const HalfMark& half : halves) {
            if (half.kind > 0 && annualKinds.contains(half.kind))
                addUse(day.day.year() == year ? &movements.annual : &movements.annualBefore, day.day,
                       half.kind, halvesEach);
            if (half.kind > 0 && bankKinds.contains(half.kind))
                addBank(&movements.bank, day.day, false, half.kind, halvesEach);
            if (creditsBank(half.status) && calendar.isDayOff(day.day))
                addBank(&movements.bank, day.day, true, 0, halvesEach);
        }
    }
    return movements;
}

LeaveYear LeaveYearOf(const Employee& employee, int year, const LeaveRules& rules, const LeaveKinds& kinds,
                      const HolidayCalendar& calendar, const QVector<MarkedDay>& days, const QDate& asOf)
{
    const LeaveMovements movements =
        LeaveMovementsOf(days, year, AnnualKindsOf(rules, kinds), BankKindsOf(rules, kinds), calendar);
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
    return QStringLiteral("假别 %1").arg(id);
}

} // namespace vantrel
