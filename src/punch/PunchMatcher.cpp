/*
 * Resolves the people named in a punch file to stored employees through four lookups built once
 * and searched in order: the user's own matches, clock number, staff number, then name. The
 * lookups hold indexes into the employee list, which is kept by reference, so the list must
 * outlive the matcher and stay unchanged. newClockNumbers turns the user's matches into clock
 * numbers for employees who have none yet.
 */
#include "punch/PunchMatcher.h"

#include "platform/Clock.h"

#include <algorithm>

namespace vantrel
{

PunchMatcher::PunchMatcher(const Employees& employees, const QHash<QString, qint64>& matches)
    : m_employees(employees), m_matches(matches)
{
    const QDate today = platform::Clock::currentDate();
    QHash<qint64, int> byId;
    for (int n = 0; n < employees.size(); ++n) {
        const Employee& employee = employees[n];
        // Employees with id 0 are not indexed, so they can never be found or matched.
        if (employee.id == 0)
            continue;
        byId.insert(employee.id, n);
        if (!employee.clockNumber.isEmpty())
            m_byClock.insert(employee.clockNumber, n);
        if (!employee.staffNumber.isEmpty())
            m_byStaff.insert(employee.staffNumber, n);
        const auto named = m_byName.constFind(employee.name);
        // For a shared name the first employee keeps it, unless a later one is employed today and
        // the one held is not.
        if (named == m_byName.cend() || (!employees[*named].employedOn(today) && employee.employedOn(today)))
            m_byName.insert(employee.name, n);
    }
    for (auto it = matches.cbegin(); it != matches.cend(); ++it) {
        const auto found = byId.constFind(it.value());
        // A match naming an id not among the indexed employees is dropped.
        if (found != byId.cend())
            m_byMatch.insert(it.key(), *found);
    }
}

const Employee* PunchMatcher::find(const QString& who) const
{
    for (const QHash<QString, int>* index : {&m_byMatch, &m_byClock, &m_byStaff, &m_byName}) {
        const auto found = index->constFind(who);
        if (found != index->cend())
            return &m_employees[*found];
    }
    return nullptr;
}

QHash<qint64, QString> PunchMatcher::newClockNumbers() const
{
    QStringList whos = m_byMatch.keys();
    std::sort(whos.begin(), whos.end());
    QHash<qint64, QString> numbers;
    for (const QString& who : std::as_const(whos)) {
        const Employee& employee = m_employees[m_byMatch.value(who)];
        // The check skips four cases: an empty `who`, an employee who already has a clock number,
        // a `who` that is some employee's clock number, and a second `who` for the same employee.
        // Sorting first makes the first `who` in text order win.
        if (who.isEmpty() || !employee.clockNumber.isEmpty() || m_byClock.contains(who) ||
            numbers.contains(employee.id))
            continue;
        numbers.insert(employee.id, who);
    }
    return numbers;
}

} // namespace vantrel
