#pragma once

// People grouped by department, the one rule every view that groups follows: each department's
// people together, the departments in the order they first appear in the list, the people
// without a department last as 未分部门, everyone kept in list order within a group.
// Widget-free.

#include "employees/Departments.h"

#include <QList>
#include <QStringList>
#include <QVector>

namespace vantrel
{

struct DepartmentGroup {
    QString title;        // the department, or NoDepartmentTitle
    QVector<int> members; // positions in the list grouped, in list order
};

// The groups of a list given as each person's department (empty: none), in list order.
QList<DepartmentGroup> GroupByDepartment(const QStringList& departments);

// The caption of a group's subtotal row: "小计（财务）".
QString SubtotalTitle(const QString& groupTitle);

} // namespace vantrel
