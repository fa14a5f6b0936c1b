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

bool SheetBalances::read(const AttendanceBook& book, const SheetMonth& month, QString* error,
                         const QStringList& only)
{
    const bool some = !only.isEmpty() && m_annual.size() == month.rows();
    if (!some) {
        m_annual = QStringList(month.rows());
        m_bank = QStringList(month.rows());
    }
    Employees employees;
    QVector<int> rows;
    for (int row = 0; row < month.rows(); ++row) {
        const QString& name = month.employees()[row];
        if (some && !only.contains(name))
            continue;
        employees.append(employeeOfMonth(book.employees(), name, month));
        rows.append(row);
    }
    QVector<LeaveYear> years;
    if (!employees.isEmpty() &&
        !book.readLeaveBalances(employees, month.first().year(), month.last(), &years, error, month.last())) {
        clear();
        return false;
    }
    for (int n = 0; n < years.size(); ++n) {
        const LeaveYear& leave = years[n];
        m_annual[rows[n]] =
            leave.annual.entitlement.known ? HalvesText(leave.annual.remaining) : QStringLiteral("未知");
        m_bank[rows[n]] = HalvesText(leave.bank.remaining);
    }
    return true;
}

} // namespace vantrel
