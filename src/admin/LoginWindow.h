#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vantrel
{

class AttendanceBook;
class LocalSettings;
class MainWindow;
class Session;

// The modal window "管理员登陆": logs `session` in to an account of `book` (the account last used on
// this PC is remembered in `settings`, when given) and changes the account's password. A password
// that must be changed (a new book's initial one, one an administrator set) is changed before the
// login completes.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    LoginWindow(AttendanceBook& book, Session& session, QWidget* parent, LocalSettings* settings = nullptr);

    QLineEdit* accountBox() const { return m_accountBox; }
    QLineEdit* passwordBox() const { return m_passwordBox; }
    QPushButton* loginButton() const { return m_loginButton; }
    QPushButton* changeButton() const { return m_changeButton; }
    QPushButton* exitButton() const { return m_exitButton; }
    // The stored administrator credential (`passset`) as last read; empty when none could be read.
    const QString& credential() const { return m_credential; }

    void LogIn();
    void ChangePassword();

private:
    void buildControls();
    bool loadCredential();
    QString account() const;
    // Asks for a new password twice and stores it for the proven account; false when it was not stored.
    bool setNewPassword(const QString& title);
    void rememberAccount();

    AttendanceBook& m_book;
    Session& m_session;
    LocalSettings* m_settings = nullptr;
    QLineEdit* m_accountBox = nullptr;
    QLineEdit* m_passwordBox = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_loginButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    bool m_credentialRead = false;
    QString m_credential;
};

// Logs the window's session in, as a successful login of the first administrator does: the login
// button goes, the roster button, the employee list and the gated menu items work.
void UnlockMainWindow(MainWindow& window);

// Wires the main window's login button "登陆(&L)" and makes the gated controls follow the session;
// the book follows the session's role. When the book is switched (another file or server, a
// restore) nobody is logged in to it: the window is locked again as at start-up.
void AttachLogin(MainWindow& window);

} // namespace vantrel
