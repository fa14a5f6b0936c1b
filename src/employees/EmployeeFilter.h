#pragma once

// Which rows of 员工档案 are shown: one department or all, the people employed now, those who
// have left or everyone, and a search in names and 工号. Widget-free.

#include <QDate>
#include <QSortFilterProxyModel>

namespace vantrel
{

class EmployeeTable;

enum class EmploymentFilter { Employed, Left, All };

class EmployeeFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit EmployeeFilter(EmployeeTable* table, QObject* parent = nullptr);

    // An empty department shows every department.
    void setDepartment(const QString& department);
    void setEmployment(EmploymentFilter employment);
    // Rows whose name or 工号 contains `text` (case-insensitive); empty shows all.
    void setSearch(const QString& text);

    // The list row shown at `row`, or -1.
    int sourceRow(int row) const;
    // The shown row of a list row, or -1 when it is filtered out.
    int shownRow(int sourceRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    EmployeeTable* m_table;
    QString m_department;
    EmploymentFilter m_employment = EmploymentFilter::All;
    QString m_search;
};

} // namespace vantrel
