#pragma once

#include "employees/EmployeeImport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vantrel
{

// The preview of a list import: which column of the file gives each field (guessed, changeable),
// what the file would change (added, updated, unchanged) and the rows left out with their line and
// reason. Nothing is stored here: 导入 accepts the dialog, and its plan is then stored in one change.
class EmployeeImportDialog : public QDialog
{
    Q_OBJECT
public:
    EmployeeImportDialog(const Table& table, const Employees& existing, const QDate& today,
                         const EmployeeColumns& columns, QWidget* parent);

    const EmployeeImportPlan& plan() const { return m_plan; }
    EmployeeColumns columns() const;
    // The choice of column for a field: item 0 leaves the field out, item n is the file's column n - 1.
    QComboBox* columnBox(EmployeeField field) const { return m_columnBoxes[size_t(field)]; }
    QTableWidget* problemList() const { return m_problems; }
    QLabel* summary() const { return m_summary; }
    QPushButton* importButton() const { return m_importButton; }

private:
    void buildControls(const QStringList& headers, const EmployeeColumns& columns);
    // Makes the plan again for the columns chosen now and shows it.
    void replan();
    void showProblems();

    Table m_table;
    Employees m_existing;
    QDate m_today;
    EmployeeImportPlan m_plan;
    std::array<QComboBox*, EmployeeFieldCount> m_columnBoxes{};
    QLabel* m_summary = nullptr;
    QTableWidget* m_problems = nullptr;
    QPushButton* m_importButton = nullptr;
};

} // namespace vantrel
