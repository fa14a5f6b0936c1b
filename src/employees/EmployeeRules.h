#pragma once

// What makes a list of employees storable: a name for everyone, names unique among the people
// employed now, 工号 and 考勤号 unique where set, and dates that can be (no leaving before joining).
// The store refuses a list that breaks them; the records window and the list import show each
// problem at its field. Widget-free.

#include "employees/Employee.h"

#include <QString>
#include <QVector>

namespace vantrel
{

enum class EmployeeField { Name, StaffNumber, Department, ClockNumber, Hired, StartedWork, Left, Note };

struct EmployeeProblem {
    int row = -1; // index in the list checked
    EmployeeField field = EmployeeField::Name;
    QString message; // Chinese, for the user

    bool operator==(const EmployeeProblem& other) const = default;
};

// The problems of `employees`, in list order; `today` decides who is employed now (the name
// rule). Each problem names the later of two rows that clash.
QVector<EmployeeProblem> CheckEmployees(const Employees& employees, const QDate& today);
// The same for a list made of employees held elsewhere (they stay unchanged while it runs).
QVector<EmployeeProblem> CheckEmployees(const QVector<const Employee*>& employees, const QDate& today);

// The field's name as the user sees it (姓名, 工号, …).
QString EmployeeFieldTitle(EmployeeField field);

} // namespace vantrel
