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

// Returns the names of the employees that employedOn accepts for day, in list order.
QStringList namesEmployedOn(const Employees& employees, const QDate& day)
{
    QStringList names;
    for (const Employee& employee : employees) {
        if (employee.employedOn(day))
            names.append(employee.name);
    }
    return names;
}

// Builds a bare employee with only the name set. With no id, changeOf counts it as unstored.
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

// Reads the roster text and the stored employees, then holds both together. Roster names that have
// no stored employee are appended as provisional employees. The return value is the text read
// alone. Whether the employees could be read sets m_keepsEmployees, and changeRoster uses that
// flag to choose the text-only path.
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

// Each roster name not among the stored names becomes an unstored employee, numbered 1, 2, … in
// the order met. For example, stored {A} with roster A, B, C gives B as 1 and C as 2. known is
// never extended, so a repeated roster name is added once for each time it appears.
Employees AttendanceBook::unstoredEmployees(const Employees& stored, const QStringList& rosterNames)
{
    QSet<QString> known;
    for (const Employee& employee : stored)
        known.insert(employee.name);
    Employees added;
    for (const QString& name : rosterNames) {
        if (!known.contains(name)) {
            added.append(employeeNamed(name));
            added.last().provisional = int(added.size());
        }
    }
    return added;
}

// Splits expected into the stored employees (those with an id) and the provisional names keyed by
// number. An unstored employee whose number was in expected under another name is a move. For
// example, expected provisional 2 named B and employees provisional 2 named Bee give the move (B,
// Bee).
EmployeeChange AttendanceBook::changeOf(const Employees& expected, const Employees& employees)
{
    Employees stored;
    QHash<int, QString> unstoredNames;
    for (const Employee& employee : expected) {
        if (employee.id)
            stored.append(employee);
        else if (employee.provisional)
            unstoredNames.insert(employee.provisional, employee.name);
    }
    QVector<std::pair<QString, QString>> moves;
    for (const Employee& employee : employees) {
        const auto found = unstoredNames.constFind(employee.provisional);
        if (!employee.id && employee.provisional && found != unstoredNames.constEnd() &&
            *found != employee.name)
            moves.append({*found, employee.name});
    }
    return {stored, employees, moves};
}

void AttendanceBook::holdEmployees(const Employees& employees)
{
    // An unchanged list emits nothing. A changed one emits employeesChanged, and emits
    // rosterChanged only when today's names differ as well.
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
    // Holds the names as provisional employees only, dropping any stored ones; nothing is written
    // to the database.
    holdEmployees(unstoredEmployees({}, names));
}

bool AttendanceBook::changeEmployees(const Employees& expected, const Employees& employees, bool* conflict,
                                     QString* error)
{
    if (!allows(Action::EmployeeRecords, conflict, error))
        return false;
    return storeEmployees(changeOf(expected, employees), conflict, error);
}

bool AttendanceBook::storeEmployees(const EmployeeChange& change, bool* conflict, QString* error)
{
    bool changedElsewhere = false;
    // On failure, a change made elsewhere is reported as a conflict, and the employees are read
    // again so the caller sees the current list.
    if (!StoreEmployeeChange(m_db, change, today(), &changedElsewhere, error)) {
        if (conflict)
            *conflict = changedElsewhere;
        if (changedElsewhere)
            readRoster(nullptr);
        return failedWrite(error);
    }
    if (conflict)
        *conflict = false;
    // Renames of stored employees are found by id against the list held before this change. An id
    // unknown to that list, or an empty earlier name, gives no rename.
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
    // The held list is refreshed only after the rename signals, because those signals were worked
    // out against the list as it was.
    readRoster(nullptr);
    return true;
}

// Builds the employee list a roster text stands for. Each listed name takes today's employee of
// that name. For the renamed entry it takes the employee formerly named change.from, so that id
// follows the new name. Names with no current employee come out unstored.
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
    for (const QString& name : std::as_const(names)) {
        // The rename applies only to the name equal to change.to, and only while change.from is
        // still a current employee.
        const bool renamed = !change.from.isEmpty() && name == change.to && current.contains(change.from);
        // take removes the match, so a name repeated in the text gets a fresh unstored employee
        // the second time.
        Employee employee = current.take(renamed ? change.from : name);
        employee.name = name;
        listed.append(employee);
    }
    // Leavers keep their places in the list.
    for (int n = 0; n < m_employees.size(); ++n) {
        // A leaver goes back at its old index, clamped to the end. For example, a leaver at index
        // 5 goes last in a list of 3.
        if (!m_employees[n].employedOn(day))
            listed.insert(std::min(n, int(listed.size())), m_employees[n]);
    }
    return changeOf(m_employees, listed);
}

bool AttendanceBook::changeRoster(const RosterChange& change, bool* conflict, QString* error)
{
    if (!allows(Action::EmployeeRecords, conflict, error))
        return false;
    // When the file has no employee table, only the roster text is written, and the store judges
    // whether another writer got there first.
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
    // Two texts must match the held text: the one the caller expected and the one now in the
    // database. Either mismatch is a conflict, and the held state is reread.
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
        // Keeps the employees listed in the period, and filters by department unless department is
        // empty.
        if (employee.listedInPeriod(first, last) &&
            (department.isEmpty() || employee.department == department))
            listed.append(employee);
    }
    return listed;
}

QStringList AttendanceBook::departments() const
{
    // Collects the distinct non-empty departments in first-seen order.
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
