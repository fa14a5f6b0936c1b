#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vantrel
{

class AttendanceBook;
class MainWindow;
class Session;

// The modal window "管理员登陆": logs `session` in with the credential `book` holds and changes
// the password.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    LoginWindow(AttendanceBook& book, Session& session, QWidget* parent);

    QLineEdit* passwordBox() const { return m_passwordBox; }
    QPushButton* loginButton() const { return m_loginButton; }
    QPushButton* changeButton() const { return m_changeButton; }
    QPushButton* exitButton() const { return m_exitButton; }
    // The stored credential as last read or written; empty when none could be read.
    const QString& credential() const { return m_credential; }

    void LogIn();
    void ChangePassword();

private:
    void buildControls();
    bool loadCredential();
    void upgradeCredential(const QString& password);

    AttendanceBook& m_book;
    Session& m_session;
    QLineEdit* m_passwordBox = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_loginButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    bool m_credentialRead = false;
    QString m_credential;
};

// Logs the window's session in, as a successful login does: the login button goes, the roster
// button, the employee list and the gated menu items work.
void UnlockMainWindow(MainWindow& window);

// Wires the main window's login button "登陆(&L)" and makes the gated controls follow the session.
void AttachLogin(MainWindow& window);

} // namespace vantrel
