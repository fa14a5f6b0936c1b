/*
 * Builds the department groups and their subtotals for the summary. The rows' departments go to
 * GroupByDepartment, whose member indices pick rows back out of the list, and each picked row is
 * both copied into its group and added to the group's subtotal.
 */
#include "export/SummaryGroups.h"

#include "employees/DepartmentGroups.h"

namespace vantrel
{

void AddSummaryRow(SummaryRow* total, const SummaryRow& row)
{
    // Walks total's entries, so row must have at least as many; a kind missing from total starts
    // from zero and takes row's value.
    for (std::size_t n = 0; n < total->counts.size(); ++n) {
        total->counts[n] += row.counts[n];
        total->halves[n] += row.halves[n];
    }
    for (auto kind = row.kindHalves.cbegin(); kind != row.kindHalves.cend(); ++kind)
        total->kindHalves[kind.key()] += kind.value();
    total->daysWithCategory += row.daysWithCategory;
    total->markedHalves += row.markedHalves;
    total->remarks += row.remarks;
    total->payroll.add(row.payroll);
}

QList<SummaryGroup> GroupSummaryByDepartment(const QList<SummaryRow>& rows)
{
    QStringList departments;
    departments.reserve(rows.size());
    for (const SummaryRow& row : rows)
        departments.append(row.department);
    QList<SummaryGroup> groups;
    for (const DepartmentGroup& found : GroupByDepartment(departments)) {
        SummaryGroup& group = groups.emplaceBack(SummaryGroup{found.title, {}, {}});
        for (const int n : found.members) {
            group.rows.append(rows.at(n));
            AddSummaryRow(&group.subtotal, rows.at(n));
        }
        group.subtotal.employee = SubtotalTitle(group.title);
        // The no-department group's subtotal carries an empty department.
        group.subtotal.department = group.title == NoDepartmentTitle ? QString() : group.title;
    }
    return groups;
}

} // namespace vantrel
