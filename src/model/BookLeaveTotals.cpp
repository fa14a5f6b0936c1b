// The leave balances of many employees at once: the days of leave and the bank's credits counted
// in SQL by employee, span (a month of the two years the annual leave is read from, a year
// before them) and marks; only the spans a balance cuts in two (入职, 离职, the day carried leave
// is valid to) are read day by day.

#include "model/AttendanceBook.h"

#include "leave/LeaveDaysStore.h"
#include "leave/LeaveTotalsStore.h"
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

// The balances from the movements, without the lists of days (they are counted, not listed).
LeaveYear balancesOf(const Employee& employee, int year, const LeaveRules& rules,
                     const LeaveMovements& movements, const QDate& asOf)
{
    LeaveYear leave = LeaveYearOfMovements(employee, year, rules, movements, asOf);
    leave.annual.used.clear();
    leave.bank.entries.clear();
    return leave;
}

// The movements up to the end of `day`.
LeaveMovements until(LeaveMovements movements, const QDate& day)
{
    const auto after = [&day](const auto& moved) { return moved.day > day; };
    movements.annualBefore.removeIf(after);
    movements.annual.removeIf(after);
    movements.bank.removeIf(after);
    return movements;
}

// What countLeaveDays gives, from the totals the store keeps for each name and year
// (leave/LeaveTotalsStore.h): earlier years whole, the year itself by month, and the months a cut
// falls in read day by day.
bool keptLeaveDays(QSqlDatabase db, const HolidayCalendar& holidays, const CarryOver& carry,
                   const Employees& employees, const QStringList& names, int year,
                   const LeaveDaysAsked& asked, QVector<LeaveMovements>* counted,
                   QVector<QVector<MarkedDay>>* days, QString* error)
{
    QVector<NameTotals> totals;
    if (!ReadLeaveTotals(db, names, year, holidays, &totals, error))
        return false;
    const QDate carryEnd = carry.maxDays > 0 ? carry.until(year) : QDate();
    QVector<NamedSpan> cutMonths; // the months cut in two, read day by day
    QVector<int> cutPlaces;       // whose they are
    for (int n = 0; n < names.size(); ++n) {
        const QVector<QDate> cuts = cutsOf(employees, names[n], carryEnd);
        const auto cutIn = [&cuts](const QDate& first, const QDate& last) {
            return std::any_of(cuts.cbegin(), cuts.cend(),
                               [&](const QDate& cut) { return cut > first && cut <= last; });
        };
        LeaveMovements& moved = (*counted)[n];
        const auto add = [&](const QDate& from, int kind, int halves) {
            if (kind == 0)
                moved.bank.append({from, halves, true, 0});
            else
                AddKindHalves(&moved, from, kind, halves, year, asked.annualKinds, asked.bankKinds);
        };
        for (auto kept = totals[n].cbegin(); kept != totals[n].cend(); ++kept) {
            const QDate yearStart(kept.key(), 1, 1);
            if (kept.key() < year && !cutIn(yearStart, QDate(kept.key(), 12, 31))) {
                // An earlier year counted alike throughout: one span.
                QMap<int, int> byKind;
                for (const KindHalves& entry : *kept)
                    byKind[entry.kind] += entry.halves;
                for (auto kind = byKind.cbegin(); kind != byKind.cend(); ++kind)
                    add(yearStart, kind.key(), kind.value());
                continue;
            }
            for (const KindHalves& entry : *kept) {
                const QDate from(kept.key(), entry.month, 1);
                if (!cutIn(from, from.addMonths(1).addDays(-1)))
                    add(from, entry.kind, entry.halves);
                else if (cutMonths.isEmpty() || cutMonths.constLast().employee != names[n] ||
                         cutMonths.constLast().first != from) {
                    cutMonths.append({names[n], from, from.addMonths(1).addDays(-1)});
                    cutPlaces.append(n);
                }
            }
        }
    }
    return ReadDaysInSpans(
        db, cutMonths, [&](int span, const MarkedDay& day) { (*days)[cutPlaces[span]].append(day); }, error);
}

} // namespace

bool AttendanceBook::countLeaveDays(const Employees& employees, const QStringList& names, int year,
                                    const LeaveDaysAsked& asked, QVector<LeaveMovements>* counted,
                                    QVector<QVector<MarkedDay>>* days, QString* error) const
{
    const QDate last = asked.last;
    // Months of the year itself (the team sheet takes balances at a month's end), whole years
    // before it.
    const QDate monthsFrom(year, 1, 1);
    const QDate carryEnd = m_leaveRules.carry.maxDays > 0 ? m_leaveRules.carry.until(year) : QDate();
    QDate firstRecorded;
    if (!FirstRecordedDay(m_db, names, &firstRecorded, error))
        return false;
    QHash<QString, int> placeOf;
    for (int n = 0; n < names.size(); ++n)
        placeOf.insert(names[n], n);
    QVector<QVector<QDate>> cuts(names.size());
    for (int n = 0; n < names.size(); ++n)
        cuts[n] = cutsOf(employees, names[n], carryEnd);
    QMap<QDate, QStringList> readBySpan; // the spans cut in two, with whose days to read in them
    const auto count = [&](int employee, const LeaveDayCount& found) {
        const QDate end = LeaveCountSpanEnd(found.from, monthsFrom);
        if (std::any_of(cuts[employee].cbegin(), cuts[employee].cend(),
                        [&](const QDate& cut) { return cut > found.from && cut <= end; })) {
            readBySpan[found.from].append(names[employee]);
            return;
        }
        if (!found.credit)
            AddLeaveKinds(&(*counted)[employee], found.from, kindsOf(found), found.days, year,
                          asked.annualKinds, asked.bankKinds);
        else if (const int halves = creditedHalves(found); halves > 0)
            (*counted)[employee].bank.append({found.from, halves, true, 0});
    };
    if (!CountLeaveDays(m_db, names, asked, monthsFrom, daysOffBetween(m_holidays, firstRecorded, last),
                        count, error))
        return false;
    for (auto span = readBySpan.cbegin(); span != readBySpan.cend(); ++span) {
        LeaveDaysAsked inSpan = asked;
        inSpan.first = std::max(asked.first, span.key());
        inSpan.bankFirst = span.key();
        inSpan.last = std::min(last, LeaveCountSpanEnd(span.key(), monthsFrom));
        const QStringList whose(QSet<QString>(span.value().cbegin(), span.value().cend()).values());
        const auto take = [&](int employee, const MarkedDay& day) {
            (*days)[placeOf.value(whose[employee])].append(day);
        };
        if (!ReadLeaveDays(m_db, whose, inSpan, take, error))
            return false;
    }
    return true;
}

bool AttendanceBook::readLeaveMovements(const Employees& employees, int year,
                                        QVector<LeaveMovements>* movements, QString* error) const
{
    QStringList names;
    QHash<QString, int> placeOf;
    for (const Employee& employee : employees) {
        if (!placeOf.contains(employee.name)) {
            placeOf.insert(employee.name, int(names.size()));
            names.append(employee.name);
        }
    }
    const QDate last = LeaveReadLast(year);
    const LeaveDaysAsked asked = leaveDaysAsked(year, last);
    QVector<LeaveMovements> counted(names.size());
    QVector<QVector<MarkedDay>> days(names.size());
    const auto takeDay = [&days](int employee, const MarkedDay& day) { days[employee].append(day); };
    if (m_leaveRules.bankExpiryMonths > 0) {
        // Expiring credits are used oldest first: the bank needs its days in order.
        if (!ReadLeaveDays(m_db, names, asked, takeDay, error))
            return false;
    } else if (KeepsLeaveTotals(m_db)
                   ? !keptLeaveDays(m_db, m_holidays, m_leaveRules.carry, employees, names, year, asked,
                                    &counted, &days, error)
                   : !countLeaveDays(employees, names, year, asked, &counted, &days, error)) {
        return false;
    }
    movements->clear();
    movements->reserve(employees.size());
    for (const Employee& employee : employees) {
        const int place = placeOf.value(employee.name);
        LeaveMovements moved =
            LeaveMovementsOf(days[place], year, asked.annualKinds, asked.bankKinds, m_holidays);
        moved.annualBefore += counted[place].annualBefore;
        moved.annual += counted[place].annual;
        moved.bank += counted[place].bank;
        movements->append(moved);
    }
    return true;
}

bool AttendanceBook::readLeaveBalances(const Employees& employees, int year, const QDate& asOf,
                                       QVector<LeaveYear>* years, QString* error) const
{
    QVector<LeaveMovements> movements;
    if (!readLeaveMovements(employees, year, &movements, error))
        return false;
    years->clear();
    years->reserve(employees.size());
    for (int n = 0; n < employees.size(); ++n)
        years->append(balancesOf(employees[n], year, m_leaveRules, movements[n], asOf));
    return true;
}

bool AttendanceBook::leaveBalancesAt(const Employees& employees, const QDate& day, QVector<LeaveYear>* years,
                                     QString* error) const
{
    const int year = day.year();
    QHash<QString, LeaveMovements>& kept = m_leaveMovements[year];
    Employees missing;
    for (const Employee& employee : employees) {
        if (!kept.contains(employee.name))
            missing.append(employee);
    }
    QVector<LeaveMovements> read;
    if (!readLeaveMovements(missing, year, &read, error))
        return false;
    for (int n = 0; n < missing.size(); ++n)
        kept.insert(missing[n].name, read[n]);
    // The kept movements count whole months: a day inside its month (a period's end) has that month
    // read day by day up to it.
    const QDate monthStart(year, day.month(), 1);
    const bool midMonth = day < monthStart.addMonths(1).addDays(-1);
    QStringList names;
    for (const Employee& employee : employees) {
        if (!names.contains(employee.name))
            names.append(employee.name);
    }
    QVector<QVector<MarkedDay>> monthDays(names.size());
    LeaveDaysAsked asked = leaveDaysAsked(year, day);
    asked.first = asked.bankFirst = monthStart;
    if (midMonth &&
        !ReadLeaveDays(
            m_db, names, asked,
            [&monthDays](int employee, const MarkedDay& marked) { monthDays[employee].append(marked); },
            error))
        return false;
    years->clear();
    years->reserve(employees.size());
    for (const Employee& employee : employees) {
        LeaveMovements moved = until(kept.value(employee.name), day);
        if (midMonth) {
            const auto inMonth = [&monthStart](const auto& movement) { return movement.day >= monthStart; };
            moved.annual.removeIf(inMonth);
            moved.bank.removeIf(inMonth);
            const LeaveMovements read = LeaveMovementsOf(monthDays[names.indexOf(employee.name)], year,
                                                         asked.annualKinds, asked.bankKinds, m_holidays);
            moved.annual += read.annual;
            moved.bank += read.bank;
        }
        years->append(balancesOf(employee, year, m_leaveRules, moved, day));
    }
    return true;
}

void AttendanceBook::forgetLeaveOnChanges()
{
    connect(this, &AttendanceBook::daysStored, this, [this](const QVector<DayChange>& changes) {
        QStringList employees;
        for (const DayChange& change : changes)
            employees.append(change.employee);
        employees.removeDuplicates();
        forgetLeaveMovements(employees);
    });
    connect(this, &AttendanceBook::daysChanged, this,
            [this](const QStringList& employees) { forgetLeaveMovements(employees); });
    for (auto changed :
         {&AttendanceBook::employeesChanged, &AttendanceBook::leaveRulesChanged,
          &AttendanceBook::leaveKindsChanged, &AttendanceBook::holidaysChanged, &AttendanceBook::reloaded})
        connect(this, changed, this, [this] { forgetLeaveMovements(); });
}

void AttendanceBook::forgetLeaveMovements(const QStringList& employees)
{
    if (employees.isEmpty()) {
        m_leaveMovements.clear();
        return;
    }
    for (auto year = m_leaveMovements.begin(); year != m_leaveMovements.end(); ++year) {
        for (const QString& employee : employees)
            year->remove(employee);
    }
}

} // namespace vantrel
