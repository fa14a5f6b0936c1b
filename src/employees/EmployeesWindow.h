#pragma once

#include "employees/EmployeeImport.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace vantrel
{

class AttendanceBook;
class EmployeeFilter;
class EmployeeFilterBar;
class EmployeeTable;
class LocalSettings;
class MainWindow;

// 员工档案: the employees as records, edited in place. Every edit is stored at once through the
// book while the list keeps the rules (EmployeeRules); a list that breaks one is not stored, and
// each problem is shown at its field and on the status line until it is mended. A change made
// meanwhile elsewhere is shown, and the user chooses whether the edit replaces it.
class EmployeesWindow : public QWidget
{
    Q_OBJECT
public:
    EmployeesWindow(AttendanceBook& book, LocalSettings& settings, QWidget* parent);

    QTableView* table() const { return m_view; }
    EmployeeTable* employees() const { return m_table; }
    // Whether the window holds edits not stored yet.
    bool hasEdits() const { return m_edited; }

    // Reads the stored employees anew and shows them (edits not stored are dropped).
    void showStoredEmployees();
    // Stores the list as edited; false when it was not stored (a problem, a refusal, a failure).
    bool storeEdits();

    // Adds an employee at the end and starts editing the name.
    void addEmployee();
    // Removes the selected employee, after asking; one with records is offered a 离职日期 instead.
    void removeEmployee();
    // Moves the selected employee past the neighbouring shown one.
    void moveEmployee(int step);
    // Asks for a file and opens the preview of its import; the list is stored, in one change,
    // once the preview is confirmed.
    void importList();
    // Writes the stored list to a file the user chooses.
    void exportList();

signals:
    // 假期余额 was pressed: the balances of `employee` (the selected one's name; empty when none)
    // are wanted.
    void leaveBalanceRequested(const QString& employee);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QPushButton* addButton(const QString& objectName, const QString& caption);
    void updateButtons();
    void updateStatus();
    int selectedRow() const;
    void onBookChanged();
    // Stores the list (EmployeeListSaving); a change made meanwhile elsewhere that the user keeps
    // is shown.
    bool storeList(const Employees& employees);
    void storeImport(const EmployeeImportPlan& plan);

    AttendanceBook& m_book;
    LocalSettings& m_settings; // this PC's: the window's size, the import's columns
    Employees m_shown;         // the stored list the table was filled from
    bool m_edited = false;
    bool m_storing = false;
    EmployeeTable* m_table = nullptr;
    EmployeeFilter* m_filter = nullptr;
    EmployeeFilterBar* m_filterBar = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_leaveButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// Shows 员工档案: brings the open one to the front, or opens a new one.
EmployeesWindow* OpenEmployeesWindow(AttendanceBook& book, LocalSettings& settings, QWidget* parent);

// Wires the main window's "编辑名单" button.
void AttachEmployeesWindow(MainWindow& window);

} // namespace vantrel
