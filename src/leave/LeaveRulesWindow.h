#pragma once

// The editor 假期规则: which kinds of leave draw on the annual leave and on the 调休 bank, the
// carry-over of annual leave, the bank's expiry and the employees given a fixed number of annual
// days. Nothing is stored until 确定.

#include "leave/LeaveRules.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vantrel
{

class AttendanceBook;
class MainWindow;
class Session;

// Adds 设置 → 假期规则…, usable once the administrator has logged in.
void AttachLeaveRulesEditor(MainWindow& window);

class LeaveRulesWindow;
// Opens the editor over `parent` once the administrator has logged in, or brings the open one to
// the front; null before the login.
LeaveRulesWindow* OpenLeaveRulesEditor(AttendanceBook& book, const Session& session, QWidget* parent);

class LeaveRulesWindow : public QWidget
{
    Q_OBJECT
public:
    LeaveRulesWindow(AttendanceBook& book, QWidget* parent);

    QListWidget* annualKindsList() const { return m_annualKinds; }
    QListWidget* bankKindsList() const { return m_bankKinds; }
    QSpinBox* carryDaysBox() const { return m_carryDays; }
    QDateEdit* carryUntilEdit() const { return m_carryUntil; }
    QSpinBox* bankExpiryBox() const { return m_bankExpiry; }
    // One row an employee: 员工, 部门, 固定年假（天） (empty: the statute's days).
    QTableWidget* fixedDaysTable() const { return m_fixedDays; }
    QLabel* readErrorLabel() const { return m_readError; }
    QPushButton* defaultsButton() const { return m_defaults; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The rules as the controls show them; false with a Chinese `error` for a fixed number that is
    // no whole number of days.
    bool entered(LeaveRules* rules, QString* error) const;
    // Stores what is entered and closes; a failure is shown and the window stays open.
    bool accept();

private:
    void buildControls();
    QWidget* buildKinds();
    QWidget* buildCarryAndBank();
    QWidget* buildFixedDays();
    void showRules(const LeaveRules& rules);
    // Lists the book's kinds in both lists, each checked as `rules` say.
    void listKinds(const LeaveRules& rules);
    void listEmployees(const LeaveRules& rules);

    AttendanceBook& m_book;
    QListWidget* m_annualKinds = nullptr;
    QListWidget* m_bankKinds = nullptr;
    QSpinBox* m_carryDays = nullptr;
    QDateEdit* m_carryUntil = nullptr;
    QSpinBox* m_bankExpiry = nullptr;
    QTableWidget* m_fixedDays = nullptr;
    QLabel* m_readError = nullptr;
    QPushButton* m_defaults = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace vantrel
