// The leave balances of many employees at once: the days of leave and the bank's credits counted
// in SQL by employee, span (a month of the two years the annual leave is read from, a year
// before them) and marks; only the spans a balance cuts in two (入职, 离职, the day carried leave
// is valid to) are read day by day.

#include "model/AttendanceBook.h"

#include "leave/LeaveDaysStore.h"
#include "leave/LeaveYear.h"
#include "store/StoredValues.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace vantrel
{
namespace
{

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

bool creditsBank(const QString& statusText)
{
    const int status = CategoryOfStatus(statusText);
    return std::find(std::begin(BankCreditStatuses), std::end(BankCreditStatuses), status) !=
           std::end(BankCreditStatuses);
}

// The halves a count of days off credits the bank.
int creditedHalves(const LeaveDayCount& count)
{
    const bool split = count.afternoonText.has_value();
    const int each = split ? 1 : HalvesPerDay;
    const int halves =
        (creditsBank(count.statusText) ? each : 0) + (split && creditsBank(*count.afternoonText));
    return halves * count.days;
}

// A day's mark as a leave kind only (no category, so that it credits nothing).
DayMark kindsOf(const LeaveDayCount& count)
{
    DayMark mark{{0, count.kind}, {}};
    if (count.afternoonKind)
        mark.afternoon = HalfMark{0, *count.afternoonKind};
    return mark;
}

// Every day off from `first` to `last`.
QVector<QDate> daysOffBetween(const HolidayCalendar& calendar, const QDate& first, const QDate& last)
{
    QVector<QDate> days;
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        if (calendar.isDayOff(day))
            days.append(day);
    }
    return days;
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
    const QDate monthsFrom = LeaveReadFirst(year);
    const QDate carryEnd = m_leaveRules.carry.maxDays > 0 ? m_leaveRules.carry.until(year) : QDate();
    QDate firstRecorded;
    if (!FirstRecordedDay(m_db, names, &firstRecorded, error))
        return false;
    QVector<LeaveMovements> movements(names.size());
    QVector<QVector<QDate>> cuts(names.size());
    for (int n = 0; n < names.size(); ++n)
        cuts[n] = cutsOf(employees, names[n], carryEnd);
    QMap<QDate, QStringList> readBySpan; // the spans cut in two, with whose days to read in them
    const auto count = [&](int employee, const LeaveDayCount& counted) {
        const QDate end = LeaveCountSpanEnd(counted.from, monthsFrom);
        if (std::any_of(cuts[employee].cbegin(), cuts[employee].cend(),
                        [&](const QDate& cut) { return cut > counted.from && cut <= end; })) {
            readBySpan[counted.from].append(names[employee]);
            return;
        }
        if (!counted.credit)
            AddLeaveKinds(&movements[employee], counted.from, kindsOf(counted), counted.days, year,
                          asked.annualKinds, asked.bankKinds);
        else if (const int halves = creditedHalves(counted); halves > 0)
            movements[employee].bank.append({counted.from, halves, true, 0});
    };
    if (!CountLeaveDays(m_db, names, asked, monthsFrom, daysOffBetween(m_holidays, firstRecorded, last),
                        count, error))
        return false;
    QVector<QVector<MarkedDay>> days(names.size());
    for (auto span = readBySpan.cbegin(); span != readBySpan.cend(); ++span) {
        LeaveDaysAsked inSpan = asked;
        inSpan.first = std::max(asked.first, span.key());
        inSpan.bankFirst = span.key();
        inSpan.last = std::min(last, LeaveCountSpanEnd(span.key(), monthsFrom));
        const QStringList whose(QSet<QString>(span.value().cbegin(), span.value().cend()).values());
        const auto take = [&](int employee, const MarkedDay& day) {
            days[placeOf.value(whose[employee])].append(day);
        };
        if (!ReadLeaveDays(m_db, whose, inSpan, take, error))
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
