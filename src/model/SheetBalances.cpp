#include "model/SheetBalances.h"

#include "leave/LeaveYear.h"
#include "model/AttendanceBook.h"
#include "model/SheetMonth.h"

namespace vantrel
{
namespace
{

// The employee of that name listed in the month (a leaver may share a name with a later employee);
// the last of that name otherwise.
Employee employeeOfMonth(const Employees& employees, const QString& name, const SheetMonth& month)
{
    Employee found;
    found.name = name;
    for (const Employee& employee : employees) {
        if (employee.name != name)
            continue;
        if (employee.listedInPeriod(month.first(), month.last()))
            return employee;
        found = employee;
    }
    return found;
}

} // namespace

bool SheetBalances::read(const AttendanceBook& book, const SheetMonth& month, QString* error)
{
    clear();
    if (month.rows() == 0)
        return true;
    Employees employees;
    for (const QString& name : month.employees())
        employees.append(employeeOfMonth(book.employees(), name, month));
    QVector<LeaveYear> years;
    if (!book.leaveBalancesAt(employees, month.last(), &years, error))
        return false;
    for (const LeaveYear& leave : years) {
        m_annual.append(leave.annual.entitlement.known ? HalvesText(leave.annual.remaining)
                                                       : QStringLiteral("未知"));
        m_bank.append(HalvesText(leave.bank.remaining));
    }
    return true;
}

} // namespace vantrel
