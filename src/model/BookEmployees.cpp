// The attendance book's employees: reading them with the roster text an older version may have
// changed, storing a change of the list or of the roster, and the lists the views take.

#include "model/AttendanceBook.h"

#include "platform/Clock.h"
#include "store/EmployeeStore.h"
#include "store/RecordSet.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace vantrel
{
namespace
{

QStringList namesEmployedOn(const Employees& employees, const QDate& day)
{
    QStringList names;
    for (const Employee& employee : employees) {
        if (employee.employedOn(day))
            names.append(employee.name);
    }
    return names;
}

Employee employeeNamed(const QString& name)
{
    Employee employee;
    employee.name = name;
    return employee;
}

} // namespace

QDate AttendanceBook::today() const
{
    return platform::Clock::currentDate();
}

bool AttendanceBook::readRoster(QString* error)
{
    QString text;
    const bool read = ReadRosterText(m_db, &text, error);
    Employees stored;
    // A file of an older schema, read as it is, has the roster text alone.
    m_keepsEmployees = ReadEmployees(m_db, &stored, nullptr);
    m_rosterText = text;
    holdEmployees(stored + unstoredEmployees(stored, RosterNames(text)));
    return read;
}

Employees AttendanceBook::unstoredEmployees(const Employees& stored, const QStringList& rosterNames)
{
    QSet<QString> known;
    for (const Employee& employee : stored)
        known.insert(employee.name);
    Employees added;
    for (const QString& name : rosterNames) {
        if (!known.contains(name))
            added.append(employeeNamed(name));
    }
    return added;
}

Employees AttendanceBook::storedPart(const Employees& employees)
{
    Employees stored;
    for (const Employee& employee : employees) {
        if (employee.id)
            stored.append(employee);
    }
    return stored;
}

void AttendanceBook::holdEmployees(const Employees& employees)
{
    if (employees == m_employees)
        return;
    m_employees = employees;
    emit employeesChanged();
    const QStringList names = namesEmployedOn(m_employees, today());
    if (names != m_roster) {
        m_roster = names;
        emit rosterChanged();
    }
}

void AttendanceBook::setRoster(const QStringList& names)
{
    Employees employees;
    for (const QString& name : names)
        employees.append(employeeNamed(name));
    holdEmployees(employees);
}

bool AttendanceBook::changeEmployees(const Employees& expected, const Employees& employees, bool* conflict,
                                     QString* error)
{
    // The employees held unstored (names of the roster text) are stored with the change; one of
    // them given another name takes its records along.
    return storeEmployees({storedPart(expected), employees, unstoredRenames(expected, employees)}, conflict,
                          error);
}

QVector<std::pair<QString, QString>> AttendanceBook::unstoredRenames(const Employees& expected,
                                                                     const Employees& employees)
{
    const auto unstored = [](const Employees& list) {
        Employees rows;
        for (const Employee& employee : list) {
            if (!employee.id)
                rows.append(employee);
        }
        return rows;
    };
    const auto holds = [](const Employees& list, const QString& name) {
        return std::any_of(list.cbegin(), list.cend(), [&](const Employee& e) { return e.name == name; });
    };
    const Employees before = unstored(expected);
    const Employees after = unstored(employees);
    QVector<std::pair<QString, QString>> moves;
    if (before.size() != after.size())
        return moves;
    // Unstored rows keep their places in the list: the one whose name is gone from the list, at the
    // place of a name that is new to it, was renamed.
    for (int n = 0; n < before.size(); ++n) {
        const QString& from = before.at(n).name;
        const QString& to = after.at(n).name;
        if (from != to && !holds(employees, from) && !holds(expected, to))
            moves.append({from, to});
    }
    return moves;
}

bool AttendanceBook::storeEmployees(const EmployeeChange& change, bool* conflict, QString* error)
{
    bool changedElsewhere = false;
    if (!StoreEmployeeChange(m_db, change, today(), &changedElsewhere, error)) {
        if (conflict)
            *conflict = changedElsewhere;
        if (changedElsewhere)
            readRoster(nullptr);
        return failedWrite(error);
    }
    if (conflict)
        *conflict = false;
    QHash<qint64, QString> before;
    for (const Employee& employee : std::as_const(m_employees))
        before.insert(employee.id, employee.name);
    for (const Employee& employee : change.employees) {
        const QString from = before.value(employee.id);
        if (employee.id && !from.isEmpty() && from != employee.name)
            emit employeeRenamed(from, employee.name);
    }
    for (const auto& [from, to] : change.moves)
        emit employeeRenamed(from, to);
    readRoster(nullptr);
    return true;
}

EmployeeChange AttendanceBook::employeesForRoster(const RosterChange& change) const
{
    const QDate day = today();
    QStringList names = RosterNames(change.text);
    // An empty roster is never stored: the names stay.
    if (names.isEmpty())
        names = namesEmployedOn(m_employees, day);
    QHash<QString, Employee> current;
    for (const Employee& employee : m_employees) {
        if (employee.employedOn(day))
            current.insert(employee.name, employee);
    }
    Employees listed;
    QVector<std::pair<QString, QString>> moves;
    for (const QString& name : std::as_const(names)) {
        const bool renamed = !change.from.isEmpty() && name == change.to && current.contains(change.from);
        Employee employee = current.take(renamed ? change.from : name);
        employee.name = name;
        listed.append(employee);
        if (renamed && employee.id == 0)
            moves.append({change.from, change.to});
    }
    // Leavers keep their places in the list.
    for (int n = 0; n < m_employees.size(); ++n) {
        if (!m_employees[n].employedOn(day))
            listed.insert(std::min(n, int(listed.size())), m_employees[n]);
    }
    return {storedPart(m_employees), listed, moves};
}

bool AttendanceBook::changeRoster(const RosterChange& change, bool* conflict, QString* error)
{
    if (!m_keepsEmployees) {
        bool changedElsewhere = false;
        if (!StoreRosterChange(m_db, change, &changedElsewhere, error)) {
            if (conflict)
                *conflict = changedElsewhere;
            if (changedElsewhere)
                readRoster(nullptr);
            return failedWrite(error);
        }
        if (conflict)
            *conflict = false;
        if (!change.from.isEmpty())
            emit employeeRenamed(change.from, change.to);
        readRoster(nullptr);
        return true;
    }
    // The text an older version may have changed meanwhile.
    QString stored;
    if (!ReadRosterText(m_db, &stored, error))
        return failedWrite(error);
    if (change.expected != m_rosterText || stored != m_rosterText) {
        if (conflict)
            *conflict = true;
        readRoster(nullptr);
        return Fail(error, QStringLiteral("名单已在别处被修改"));
    }
    return storeEmployees(employeesForRoster(change), conflict, error);
}

Employees AttendanceBook::employeesInPeriod(const QDate& first, const QDate& last,
                                            const QString& department) const
{
    Employees listed;
    for (const Employee& employee : m_employees) {
        if (employee.listedInPeriod(first, last) &&
            (department.isEmpty() || employee.department == department))
            listed.append(employee);
    }
    return listed;
}

QStringList AttendanceBook::departments() const
{
    QStringList departments;
    QSet<QString> seen;
    for (const Employee& employee : m_employees) {
        if (!employee.department.isEmpty() && !seen.contains(employee.department)) {
            seen.insert(employee.department);
            departments.append(employee.department);
        }
    }
    return departments;
}

} // namespace vantrel
