/*
 * Builds a bar with a department box, an employment box and a search field, and copies their state
 * into the shared EmployeeFilter whenever one of them changes. applyFilters reads all three
 * controls on every call before emitting filtersChanged, so listeners always see the whole filter
 * at once. fillDepartments rebuilds the department list with signals blocked, keeps the chosen
 * department while it is still listed, and then applies once. In showEmployedNow, each reset that
 * actually changes a control reaches applyFilters through the connections.
 */
#include "employees/EmployeeFilterBar.h"

#include "employees/Departments.h"
#include "employees/EmployeeFilter.h"
#include "employees/EmployeeTable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace vantrel
{

EmployeeFilterBar::EmployeeFilterBar(EmployeeFilter* filter, QWidget* parent)
    : QWidget(parent), m_filter(filter)
{
    m_departmentBox = new QComboBox(this);
    m_departmentBox->setObjectName(QStringLiteral("部门筛选"));
    m_employmentBox = new QComboBox(this);
    m_employmentBox->setObjectName(QStringLiteral("在职筛选"));
    // Each item carries its EmploymentFilter value as data, so applyFilters reads the choice by
    // value and the order of the items does not matter.
    m_employmentBox->addItem(QStringLiteral("在职"), int(EmploymentFilter::Employed));
    m_employmentBox->addItem(QStringLiteral("离职"), int(EmploymentFilter::Left));
    m_employmentBox->addItem(QStringLiteral("全部"), int(EmploymentFilter::All));
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("搜索"));
    m_searchEdit->setPlaceholderText(QStringLiteral("按姓名或工号搜索"));
    m_searchEdit->setClearButtonEnabled(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("部门："), this));
    layout->addWidget(m_departmentBox);
    layout->addWidget(m_employmentBox);
    // Stretch 1 gives the search field all the width left over.
    layout->addWidget(m_searchEdit, 1);

    connect(m_departmentBox, &QComboBox::currentIndexChanged, this, &EmployeeFilterBar::applyFilters);
    connect(m_employmentBox, &QComboBox::currentIndexChanged, this, &EmployeeFilterBar::applyFilters);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &EmployeeFilterBar::applyFilters);
}

void EmployeeFilterBar::applyFilters()
{
    // Index 0 is the all-departments item that fillDepartments puts first, and -1 means the box is
    // still empty; both pass an empty string, meaning no department filter.
    const int department = m_departmentBox->currentIndex();
    m_filter->setDepartment(department > 0 ? m_departmentBox->currentText() : QString());
    m_filter->setEmployment(EmploymentFilter(m_employmentBox->currentData().toInt()));
    m_filter->setSearch(m_searchEdit->text());
    emit filtersChanged();
}

void EmployeeFilterBar::fillDepartments(const Employees& employees)
{
    // The choice is remembered by text, because the rebuild below replaces every item.
    const QString chosen = m_departmentBox->currentIndex() > 0 ? m_departmentBox->currentText() : QString();
    {
        // Blocked so that clear() and addItems() do not run applyFilters on half-built lists.
        const QSignalBlocker blocker(m_departmentBox);
        m_departmentBox->clear();
        m_departmentBox->addItem(AllDepartmentsTitle);
        m_departmentBox->addItems(DepartmentsOf(employees));
        // findText gives -1 when the department is no longer listed, and max turns that into item
        // 0, all departments.
        m_departmentBox->setCurrentIndex(std::max(0, m_departmentBox->findText(chosen)));
    }
    // Signals were blocked, so the filter is updated here even when the index ends up the same but
    // its text differs.
    applyFilters();
}

void EmployeeFilterBar::showEmployedNow()
{
    m_employmentBox->setCurrentIndex(m_employmentBox->findData(int(EmploymentFilter::Employed)));
    m_departmentBox->setCurrentIndex(0);
    m_searchEdit->clear();
}

} // namespace vantrel
