#pragma once

// The summary's rows grouped by department: each department's rows together, in the order the
// departments first appear, followed by the department's subtotal; the rows without a department
// last, titled 未分部门. Widget-free.

#include "employees/Departments.h"
#include "export/PeriodExport.h"

namespace vantrel
{

struct SummaryGroup {
    QString title; // the department, or NoDepartmentTitle
    QList<SummaryRow> rows;
    SummaryRow subtotal; // employee: "小计（<title>）"
};

// The groups of `rows`, kept in their order within each group.
QList<SummaryGroup> GroupSummaryByDepartment(const QList<SummaryRow>& rows);

// Adds the counts of `row` to `total`.
void AddSummaryRow(SummaryRow* total, const SummaryRow& row);

} // namespace vantrel
