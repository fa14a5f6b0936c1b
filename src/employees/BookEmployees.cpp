#include "employees/BookEmployees.h"

#include "model/AttendanceBook.h"

#include <QHash>
#include <algorithm>

namespace vantrel
{
namespace
{

QString rosterTextOf(const Employees& employees)
{
    QString text;
    for (const Employee& employee : employees) {
        if (!employee.name.isEmpty())
            text += employee.name + RosterLineBreak;
    }
    return text;
}

} // namespace

Employees BookEmployees(const AttendanceBook& book)
{
    Employees employees;
    const QStringList& names = book.roster();
    employees.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) {
        Employee employee;
        employee.id = i + 1;
        employee.name = names.at(i);
        employees.append(employee);
    }
    return employees;
}

QVector<EmployeeRename> RenamesOf(const Employees& expected, const Employees& employees)
{
    QHash<qint64, QString> before;
    for (const Employee& employee : expected) {
        if (employee.id != 0)
            before.insert(employee.id, employee.name);
    }
    QVector<EmployeeRename> renames;
    for (const Employee& employee : employees) {
        const auto found = before.constFind(employee.id);
        if (employee.id != 0 && found != before.constEnd() && *found != employee.name)
            renames.append({*found, employee.name});
    }
    return renames;
}

bool ChangeBookEmployees(AttendanceBook& book, const Employees& expected, const Employees& employees,
                         bool* conflict, QString* error)
{
    // The stored text may differ in form (a last name without its line break) from the list the
    // book holds: the book's own text stands for the list it holds.
    const QString bookText = book.rosterText();
    const bool shownIsHeld = rosterTextOf(expected) == rosterTextOf(BookEmployees(book));
    RosterChange change{
        conflict && !shownIsHeld ? rosterTextOf(expected) : bookText, rosterTextOf(employees), {}, {}};
    // The records go with a name that leaves the list; while another employee still has the old
    // name, they stay with that one.
    for (const EmployeeRename& rename : RenamesOf(expected, employees)) {
        const bool stillListed = std::any_of(employees.cbegin(), employees.cend(),
                                             [&](const Employee& e) { return e.name == rename.from; });
        if (!stillListed) {
            change.from = rename.from;
            change.to = rename.to;
            break;
        }
    }
    return book.changeRoster(change, conflict, error);
}

} // namespace vantrel
