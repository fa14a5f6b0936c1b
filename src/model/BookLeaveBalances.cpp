// The leave balances of a year (假期余额), read from the employees' stored days.

#include "model/AttendanceBook.h"

#include "leave/LeaveDaysStore.h"

#include <QMap>
#include <algorithm>

namespace vantrel
{

namespace
{

// The kinds the balances draw on.
QVector<int> balanceKinds(const LeaveRules& rules, const LeaveKinds& kinds)
{
    // Returns the annual kinds followed by the bank kinds; a kind found in both appears twice.
    return AnnualKindsOf(rules, kinds) + BankKindsOf(rules, kinds);
}

} // namespace

LeaveDaysAsked AttendanceBook::leaveDaysAsked(int year, const QDate& last) const
{
    return {LeaveReadFirst(year),
            last,
            QDate(),
            AnnualKindsOf(m_leaveRules, m_leaveKinds),
            BankKindsOf(m_leaveRules, m_leaveKinds),
            true};
}

bool AttendanceBook::readLeaveYears(const Employees& employees, int year, const QDate& asOf,
                                    QVector<LeaveYear>* years, QString* error) const
{
    // years is cleared first, so it stays empty when the read fails.
    years->clear();
    QStringList names;
    QHash<QString, int> placeOf;
    // Each distinct name is read once. Employees who share a name, such as a leaver and a later
    // hire both named A, take the same days, but each gets a LeaveYear computed from their own
    // record.
    for (const Employee& employee : employees) {
        if (!placeOf.contains(employee.name)) {
            placeOf.insert(employee.name, int(names.size()));
            names.append(employee.name);
        }
    }
    QVector<QVector<MarkedDay>> days(names.size());
    const auto take = [&days](int employee, const MarkedDay& day) { days[employee].append(day); };
    if (!ReadLeaveDays(m_db, names, leaveDaysAsked(year, LeaveReadLast(year)), take, error))
        return false;
    years->reserve(employees.size());
    for (const Employee& employee : employees)
        years->append(LeaveYearOf(employee, year, m_leaveRules, m_leaveKinds, m_holidays,
                                  days[placeOf.value(employee.name)], asOf));
    return true;
}

} // namespace vantrel

namespace vantrel
{
namespace
{

// `days` with the marks `changes` give their days (a status written replaces the whole day; 0
// clears it).
QVector<MarkedDay> withChanges(QVector<MarkedDay> days, const QVector<DayChange>& changes)
{
    for (const DayChange& change : changes) {
        // A change without a status alters only remarks and leaves the marks alone. A status
        // replaces any mark already on that day.
        if (!change.status)
            continue;
        days.erase(std::remove_if(days.begin(), days.end(),
                                  [&change](const MarkedDay& day) { return day.day == change.day; }),
                   days.end());
        days.append({change.day, {{*change.status, change.kind}, change.afternoon}});
    }
    return days;
}

// The employee of that name listed in the year (a leaver may share a name with a later employee).
Employee employeeNamed(const Employees& employees, const QString& name, int year)
{
    // Returns the first employee of that name listed in the year. Failing that, it returns the
    // last employee of the name, or a bare name when none matches.
    Employee found;
    found.name = name;
    for (const Employee& employee : employees) {
        if (employee.name != name)
            continue;
        if (employee.listedInPeriod(QDate(year, 1, 1), QDate(year, 12, 31)))
            return employee;
        found = employee;
    }
    return found;
}

QString beyondLine(const QString& name, int year, const QString& balance, int halves)
{
    // The remaining balance is given in halves and written out as days through HalvesText.
    return QStringLiteral("%1 %2 年的%3余额将为 %4 天").arg(name).arg(year).arg(balance, HalvesText(halves));
}

} // namespace

bool AttendanceBook::leaveBeyondBalance(const QVector<DayChange>& changes, const QDate& asOf,
                                        QString* warning, QString* error) const
{
    warning->clear();
    // Only a change that records a kind drawing on a balance can take it lower; the others are
    // not read for.
    const QVector<int> drawing = balanceKinds(m_leaveRules, m_leaveKinds);
    const auto draws = [&drawing](const DayChange& change) {
        return drawing.contains(change.kind) ||
               (change.afternoon && drawing.contains(change.afternoon->kind));
    };
    // Changes are grouped by employee and year, because a balance belongs to one year. A list that
    // crosses New Year is checked for each year separately.
    QMap<QPair<QString, int>, QVector<DayChange>> byYear;
    for (const DayChange& change : changes) {
        if (change.status && draws(change))
            byYear[{change.employee, change.day.year()}].append(change);
    }
    QStringList lines;
    for (auto year = byYear.cbegin(); year != byYear.cend(); ++year) {
        const Employee person = employeeNamed(m_employees, year.key().first, year.key().second);
        QVector<MarkedDay> days;
        const auto take = [&days](int, const MarkedDay& day) { days.append(day); };
        // The year's stored days are read once. The balances are then worked out twice, as stored
        // and with the changes applied.
        if (!ReadLeaveDays(m_db, {person.name},
                           leaveDaysAsked(year.key().second, LeaveReadLast(year.key().second)), take, error))
            return false;
        const int on = year.key().second;
        const LeaveYear before = LeaveYearOf(person, on, m_leaveRules, m_leaveKinds, m_holidays, days, asOf);
        const LeaveYear after = LeaveYearOf(person, on, m_leaveRules, m_leaveKinds, m_holidays,
                                            withChanges(days, year.value()), asOf);
        // A warning is given only when the new balance is negative and lower than before, so a
        // change that eases or keeps an existing deficit is not warned about. Annual leave is
        // checked only with a known entitlement.
        if (after.annual.entitlement.known && after.annual.remaining < 0 &&
            after.annual.remaining < before.annual.remaining)
            lines.append(beyondLine(person.name, on, QStringLiteral("年假"), after.annual.remaining));
        if (after.bank.remaining < 0 && after.bank.remaining < before.bank.remaining)
            lines.append(beyondLine(person.name, on, QStringLiteral("调休"), after.bank.remaining));
    }
    *warning = lines.join(QLatin1Char('\n'));
    return true;
}

} // namespace vantrel
