#pragma once

// 假期余额: one employee's year - the annual leave due and how it was reached, the days carried
// from the year before, each day taken and what is left; and the 调休 bank's movements. Read anew
// whenever the days, the employees, the rules, the kinds or the holidays change.

#include "leave/LeaveYear.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace vantrel
{

class AttendanceBook;
class MainWindow;

// Adds 查看 → 假期余额…, usable once the administrator has logged in.
void AttachLeaveBalances(MainWindow& window);

class LeaveBalanceWindow;
// Opens the window over `parent` at `employee` (a name; the first employee when empty) and `year`,
// or brings the open one there.
LeaveBalanceWindow* OpenLeaveBalance(AttendanceBook& book, QWidget* parent, const QString& employee,
                                     int year);

class LeaveBalanceWindow : public QWidget
{
    Q_OBJECT
public:
    LeaveBalanceWindow(AttendanceBook& book, QWidget* parent, int year);

    QComboBox* employeeBox() const { return m_employee; }
    QSpinBox* yearBox() const { return m_year; }
    QLabel* annualLabel() const { return m_annual; }
    QLabel* explanationLabel() const { return m_explanation; }
    // 日期, 假别, 天数, 说明
    QTableWidget* usedTable() const { return m_used; }
    QLabel* bankLabel() const { return m_bank; }
    QTableWidget* bankTable() const { return m_bankDays; }
    QLabel* errorLabel() const { return m_error; }

    // Shows `employee` (a name) when listed.
    void showEmployee(const QString& employee);
    void showYear(int year);
    // The balances shown, as last read.
    const LeaveYear& shown() const { return m_shown; }

private:
    void buildControls();
    void listEmployees();
    void readBalances();
    void showAnnual();
    void showBank();

    AttendanceBook& m_book;
    LeaveYear m_shown;
    QComboBox* m_employee = nullptr;
    QSpinBox* m_year = nullptr;
    QLabel* m_annual = nullptr;
    QLabel* m_explanation = nullptr;
    QTableWidget* m_used = nullptr;
    QLabel* m_bank = nullptr;
    QTableWidget* m_bankDays = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace vantrel
