#include "model/SheetLines.h"

#include "employees/DepartmentGroups.h"

namespace vantrel
{
namespace
{

// The line value of subtotal n.
int subtotalLine(qsizetype n)
{
    return -2 - int(n);
}

} // namespace

SheetLines::SheetLines(const SheetMonth& month)
{
    const int rows = month.rows();
    m_lineOf.resize(rows);
    m_order.reserve(rows);
    QStringList departments;
    departments.reserve(rows);
    for (int row = 0; row < rows; ++row)
        departments.append(month.department(row));
    const QList<DepartmentGroup> groups = GroupByDepartment(departments);
    const bool grouped = groups.size() > 1;
    for (const DepartmentGroup& group : groups) {
        for (const int row : group.members) {
            m_lineOf[row] = count();
            m_lines.append(row);
            m_order.append(row);
        }
        if (grouped)
            addSubtotal(month, {SubtotalTitle(group.title), group.members, {}, 0, {}});
    }
}

void SheetLines::addSubtotal(const SheetMonth& month, SheetSubtotal subtotal)
{
    subtotal.dayHalves.fill(0, month.days());
    for (const int row : std::as_const(subtotal.rows)) {
        const CategoryTally& tally = month.rowHalves(row);
        for (std::size_t c = 0; c < tally.size(); ++c)
            subtotal.tally[c] += tally[c];
        for (int day = 0; day < month.days(); ++day) {
            const int halves = MarkedHalves(month.at(row, day).mark());
            subtotal.markedHalves += halves;
            subtotal.dayHalves[day] += halves;
        }
    }
    m_lines.append(subtotalLine(m_subtotals.size()));
    m_subtotals.append(std::move(subtotal));
}

const SheetSubtotal* SheetLines::subtotalAt(int line) const
{
    if (line < 0 || line >= count() || m_lines[line] >= 0)
        return nullptr;
    return &m_subtotals[-2 - m_lines[line]];
}

} // namespace vantrel
