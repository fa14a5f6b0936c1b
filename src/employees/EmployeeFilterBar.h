#pragma once

// The controls above 员工档案's table that choose the rows shown: a department (or 全部部门),
// 在职/离职/全部, and a search in names and 工号. Each change goes to the filter at once.

#include "employees/Employee.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace vantrel
{

class EmployeeFilter;

class EmployeeFilterBar : public QWidget
{
    Q_OBJECT
public:
    EmployeeFilterBar(EmployeeFilter* filter, QWidget* parent);

    // The departments `employees` name to choose from; the one chosen stays chosen while it is named.
    void fillDepartments(const Employees& employees);
    // Every department, the people employed now, no search: where a new employee shows.
    void showEmployedNow();

signals:
    void filtersChanged();

private:
    void applyFilters();

    EmployeeFilter* m_filter;
    QComboBox* m_departmentBox = nullptr;
    QComboBox* m_employmentBox = nullptr;
    QLineEdit* m_searchEdit = nullptr;
};

} // namespace vantrel
