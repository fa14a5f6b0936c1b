#include "export/SummaryGroups.h"

namespace vantrel
{

void AddSummaryRow(SummaryRow* total, const SummaryRow& row)
{
    for (std::size_t n = 0; n < total->counts.size(); ++n)
        total->counts[n] += row.counts[n];
    total->daysWithCategory += row.daysWithCategory;
    total->remarks += row.remarks;
}

QList<SummaryGroup> GroupSummaryByDepartment(const QList<SummaryRow>& rows)
{
    QList<SummaryGroup> groups;
    SummaryGroup unassigned{NoDepartmentTitle, {}, {}};
    for (const SummaryRow& row : rows) {
        SummaryGroup* group = &unassigned;
        if (!row.department.isEmpty()) {
            const auto found = std::find_if(groups.begin(), groups.end(),
                                            [&](const SummaryGroup& g) { return g.title == row.department; });
            group =
                found != groups.end() ? &*found : &groups.emplaceBack(SummaryGroup{row.department, {}, {}});
        }
        group->rows.append(row);
        AddSummaryRow(&group->subtotal, row);
    }
    if (!unassigned.rows.isEmpty())
        groups.append(unassigned);
    for (SummaryGroup& group : groups) {
        group.subtotal.employee = QStringLiteral("小计（%1）").arg(group.title);
        group.subtotal.department = group.title == NoDepartmentTitle ? QString() : group.title;
    }
    return groups;
}

} // namespace vantrel
