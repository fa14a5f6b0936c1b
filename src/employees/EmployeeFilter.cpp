/*
 * Filters the employee table's rows by department, by employment on the table's today and by a
 * search text. Each setter stores its criterion and re-runs the filter at once, and sourceRow and
 * shownRow translate between list rows and shown rows.
 */
#include "employees/EmployeeFilter.h"

#include "employees/EmployeeTable.h"

namespace vantrel
{

EmployeeFilter::EmployeeFilter(EmployeeTable* table, QObject* parent)
    : QSortFilterProxyModel(parent), m_table(table)
{
    setSourceModel(table);
    // A row edited so that it no longer fits stays until the filter is chosen again.
    setDynamicSortFilter(false);
}

void EmployeeFilter::setDepartment(const QString& department)
{
    m_department = department;
    invalidateFilter();
}

void EmployeeFilter::setEmployment(EmploymentFilter employment)
{
    m_employment = employment;
    invalidateFilter();
}

void EmployeeFilter::setSearch(const QString& text)
{
    m_search = text.trimmed();
    invalidateFilter();
}

int EmployeeFilter::sourceRow(int row) const
{
    // An out-of-range row gives an invalid index, whose row() is -1.
    return mapToSource(index(row, 0)).row();
}

int EmployeeFilter::shownRow(int sourceRow) const
{
    return mapFromSource(m_table->index(sourceRow, 0)).row();
}

bool EmployeeFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const Employee& employee = m_table->employees().at(sourceRow);
    if (!m_department.isEmpty() && employee.department != m_department)
        return false;
    if (m_employment != EmploymentFilter::All &&
        employee.employedOn(m_table->today()) != (m_employment == EmploymentFilter::Employed))
        return false;
    return m_search.isEmpty() || employee.name.contains(m_search, Qt::CaseInsensitive) ||
           employee.staffNumber.contains(m_search, Qt::CaseInsensitive);
}

} // namespace vantrel
