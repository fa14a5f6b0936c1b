#pragma once

#include "admin/AccountStore.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vantrel
{

class AttendanceBook;
class MainWindow;
class Session;

// The window "账户" (设置 → 账户…, administrators only): the book's accounts with their roles and
// states; adds one, gives the chosen one a role, a new password, disables, enables or removes it.
// What the book refuses (the last enabled administrator) is said at the field.
class AccountsWindow : public QWidget
{
    Q_OBJECT
public:
    AccountsWindow(AttendanceBook& book, Session& session, QWidget* parent);

    QTableWidget* table() const { return m_table; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QComboBox* roleBox() const { return m_roleBox; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* roleButton() const { return m_roleButton; }
    QPushButton* resetButton() const { return m_resetButton; }
    QPushButton* disableButton() const { return m_disableButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QLabel* messageLabel() const { return m_message; }
    // The accounts as last read, in the table's order.
    const QVector<Account>& accounts() const { return m_accounts; }

    // Chooses the account `name` in the table.
    void choose(const QString& name);
    void addAccount();
    void giveRole();
    void resetPassword();
    void toggleDisabled();
    void removeAccount();

private:
    void buildControls();
    void readAccounts();
    void showChosen();
    const Account* chosen() const;
    // Shows the outcome of a change at the field: nothing when done, else the reason.
    void report(bool done, const QString& error);
    // The session follows a change of its own account.
    void followOwnAccount(const QString& name, std::optional<Role> role);

    AttendanceBook& m_book;
    Session& m_session;
    QVector<Account> m_accounts;
    QTableWidget* m_table = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_roleBox = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_roleButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_disableButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QLabel* m_message = nullptr;
};

// Adds 设置 → 账户… to the main window (administrators only).
void AttachAccountsWindow(MainWindow& window);
// Opens the window for an administrator; null for any other session.
AccountsWindow* OpenAccountsWindow(AttendanceBook& book, Session& session, QWidget* parent);

} // namespace vantrel
