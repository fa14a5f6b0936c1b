#pragma once

// The status line of 员工档案. Widget-free.

#include "employees/EmployeeRules.h"

#include <QString>
#include <QVector>

namespace vantrel
{

// The problem at the current field (`problemHere`), else the first of the list's `problems`, with
// how many there are and that they stop the list from being stored; "共 n 人" when there are none.
QString EmployeeStatusText(const QString& problemHere, const QVector<EmployeeProblem>& problems,
                           int employeeCount);

} // namespace vantrel
