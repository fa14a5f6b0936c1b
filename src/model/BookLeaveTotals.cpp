// The leave balances of many employees at once: the days of leave counted in SQL by employee,
// month and kinds; only the months a balance cuts in two (入职, 离职, the day carried leave is valid
// to) and the bank's credits (told by the holidays) are read day by day.

#include "model/AttendanceBook.h"

#include "leave/LeaveDaysStore.h"
#include "leave/LeaveYear.h"

#include <QMap>
#include <QSet>

namespace vantrel
{
namespace
{

QDate monthEnd(const QDate& month)
{
    return month.addMonths(1).addDays(-1);
}

// The days on which some count of an employee of that name starts to count otherwise than the day
// before: 入职, the day after 离职 and the day after carried leave is last valid.
QVector<QDate> cutsOf(const Employees& employees, const QString& name, const QDate& carryEnd)
{
    QVector<QDate> cuts;
    if (carryEnd.isValid())
        cuts.append(carryEnd.addDays(1));
    for (const Employee& employee : employees) {
        if (employee.name != name)
            continue;
        if (employee.hired.isValid())
            cuts.append(employee.hired);
        if (employee.left.isValid())
            cuts.append(employee.left.addDays(1));
    }
    return cuts;
}

// Whether some cut falls inside the month (not on its first day): its days must be read one by one.
bool cutsMonth(const QVector<QDate>& cuts, const QDate& month)
{
    const QDate last = monthEnd(month);
    return std::any_of(cuts.cbegin(), cuts.cend(),
                       [&](const QDate& cut) { return cut > month && cut <= last; });
}

// A day's mark as a leave kind only (no category, so that it credits nothing).
DayMark kindsOnly(const DayMark& mark)
{
    DayMark kinds{{0, mark.morning.kind}, {}};
    if (mark.afternoon)
        kinds.afternoon = HalfMark{0, mark.afternoon->kind};
    return kinds;
}

} // namespace

bool AttendanceBook::readLeaveBalances(const Employees& employees, int year, const QDate& asOf,
                                       QVector<LeaveYear>* years, QString* error, const QDate& through) const
{
    const QDate last = through.isValid() && through.year() == year ? through : LeaveReadLast(year);
    // Expiring credits are used oldest first: the bank needs its days in order.
    if (m_leaveRules.bankExpiryMonths > 0) {
        if (!readLeaveYearsTo(employees, year, last, asOf, years, error))
            return false;
        for (LeaveYear& leave : *years) {
            leave.annual.used.clear();
            leave.bank.entries.clear();
        }
        return true;
    }
    years->clear();
    QStringList names;
    QHash<QString, int> placeOf;
    for (const Employee& employee : employees) {
        if (!placeOf.contains(employee.name)) {
            placeOf.insert(employee.name, int(names.size()));
            names.append(employee.name);
        }
    }
    const LeaveDaysAsked asked = leaveDaysAsked(year, last);
    const QDate carryEnd = m_leaveRules.carry.maxDays > 0 ? m_leaveRules.carry.until(year) : QDate();
    QVector<LeaveMovements> movements(names.size());
    QVector<QVector<MarkedDay>> days(names.size());
    QVector<QVector<QDate>> cuts(names.size());
    for (int n = 0; n < names.size(); ++n)
        cuts[n] = cutsOf(employees, names[n], carryEnd);
    QMap<QDate, QStringList> readByDay; // the months cut in two, with whose days to read in them
    const auto count = [&](int employee, const LeaveMonthCount& counted) {
        if (cutsMonth(cuts[employee], counted.month)) {
            QStringList& whose = readByDay[counted.month];
            if (whose.isEmpty() || whose.last() != names[employee])
                whose.append(names[employee]);
            return;
        }
        DayMark mark{{0, counted.kind}, {}};
        if (counted.afternoonKind)
            mark.afternoon = HalfMark{0, *counted.afternoonKind};
        AddLeaveKinds(&movements[employee], counted.month, mark, counted.days, year, asked.annualKinds,
                      asked.bankKinds);
    };
    LeaveDaysAsked kinds = asked;
    kinds.credits = false;
    if (!CountLeaveMonths(m_db, names, kinds, count, error))
        return false;
    LeaveDaysAsked credits = asked;
    credits.annualKinds.clear();
    credits.bankKinds.clear();
    if (!ReadLeaveDays(
            m_db, names, credits,
            [&days](int employee, const MarkedDay& day) {
                days[employee].append({day.day, {{day.mark.morning.status, 0}, day.mark.afternoon}});
                if (day.mark.afternoon)
                    days[employee].last().mark.afternoon->kind = 0;
            },
            error))
        return false;
    for (auto month = readByDay.cbegin(); month != readByDay.cend(); ++month) {
        LeaveDaysAsked inMonth = kinds;
        inMonth.first = std::max(asked.first, month.key());
        inMonth.bankFirst = month.key();
        inMonth.last = monthEnd(month.key());
        const QStringList whose(QSet<QString>(month.value().cbegin(), month.value().cend()).values());
        const auto take = [&](int employee, const MarkedDay& day) {
            days[placeOf.value(whose[employee])].append({day.day, kindsOnly(day.mark)});
        };
        if (!ReadLeaveDays(m_db, whose, inMonth, take, error))
            return false;
    }
    years->reserve(employees.size());
    for (const Employee& employee : employees) {
        const int place = placeOf.value(employee.name);
        LeaveMovements moved =
            LeaveMovementsOf(days[place], year, asked.annualKinds, asked.bankKinds, m_holidays);
        moved.annualBefore += movements[place].annualBefore;
        moved.annual += movements[place].annual;
        moved.bank += movements[place].bank;
        LeaveYear leave = LeaveYearOfMovements(employee, year, m_leaveRules, moved, asOf);
        leave.annual.used.clear();
        leave.bank.entries.clear();
        years->append(leave);
    }
    return true;
}

} // namespace vantrel
