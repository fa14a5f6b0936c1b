#pragma once

// The summary's rows grouped by department as GroupByDepartment groups people, each group
// followed by the department's subtotal. Widget-free.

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
