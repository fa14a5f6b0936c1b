#include "admin/LoginWindow.h"

#include "app/Controls.h"
#include "app/MainWindow.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "platform/Tasks.h"
#include "store/Password.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace vantrel
{
namespace
{

const QSize WindowSize(346, 229);

std::optional<QString> askSecret(QWidget* parent, const QString& title)
{
    platform::InputRequest request;
    request.title = title;
    request.masked = true;
    return platform::InputBox::instance().ask(parent, request);
}

QPushButton* makeButton(const QString& name, const QString& caption, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    Place(button, name, geometry);
    button->setAutoDefault(false);
    return button;
}

// The main window once the administrator has logged in: the login button goes, the roster button
// and the employee list work.
void showLoggedIn(MainWindow& window)
{
    window.loginButton()->hide();
    window.rosterButton()->setEnabled(true);
    window.rosterButton()->show();
    window.employeeList()->setEnabled(true);
}

} // namespace

LoginWindow::LoginWindow(AttendanceBook& book, Session& session, QWidget* parent)
    : QDialog(parent), m_book(book), m_session(session)
{
    setObjectName(QStringLiteral("LoginWindow"));
    AddHelpKey(this, HelpSection::FirstStart);
    setWindowTitle(QStringLiteral("管理员登陆"));
    setFixedSize(ClientSizeOf(WindowSize));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    m_credentialRead = loadCredential();
    if (m_credentialRead && VerifyPassword(m_credential, InitialPassword))
        m_passwordBox->setText(InitialPassword);
}

void LoginWindow::buildControls()
{
    auto* picture = new QToolButton(this);
    Place(picture, QStringLiteral("图形按钮1"), QRect(-6, 20, 86, 96));
    picture->setIcon(QIcon(QPixmap(QStringLiteral(":/admin/login.png"), "PNG")));
    picture->setIconSize(QSize(86, 96));
    picture->setAutoRaise(true);
    picture->setFocusPolicy(Qt::NoFocus);

    MakeTransparentLabel(QStringLiteral("透明标签1"), QStringLiteral("帐号"), QRect(88, 35, 39, 24), this);
    MakeTransparentLabel(QStringLiteral("透明标签3"), QStringLiteral("Admin"), QRect(136, 34, 48, 24), this);
    MakeTransparentLabel(QStringLiteral("透明标签4"), QStringLiteral("(初始密码为472603)"),
                         QRect(190, 35, 128, 24), this);
    MakeTransparentLabel(QStringLiteral("透明标签2"), QStringLiteral("密码"), QRect(88, 75, 39, 24), this);

    m_passwordBox = new QLineEdit(this);
    Place(m_passwordBox, QStringLiteral("编辑框2"), QRect(136, 76, 178, 23));
    m_passwordBox->setEchoMode(QLineEdit::Password);

    MakeLine(QStringLiteral("进度条1"), QRect(1, 135, 500, 2), this);
    m_changeButton =
        makeButton(QStringLiteral("按钮3"), QStringLiteral("修改密码"), QRect(42, 151, 86, 28), this);
    m_loginButton =
        makeButton(QStringLiteral("按钮2"), QStringLiteral("登陆"), QRect(136, 151, 86, 28), this);
    m_exitButton = makeButton(QStringLiteral("按钮1"), QStringLiteral("退出"), QRect(229, 151, 86, 28), this);
    m_loginButton->setDefault(true);

    connect(m_loginButton, &QPushButton::clicked, this, &LoginWindow::LogIn);
    connect(m_changeButton, &QPushButton::clicked, this, &LoginWindow::ChangePassword);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool LoginWindow::loadCredential()
{
    QString error;
    if (m_book.readCredential(&m_credential, &error))
        return true;
    platform::showNotice(this, QStringLiteral("无法读取管理员密码：\n%1").arg(error));
    return false;
}

void LoginWindow::LogIn()
{
    const QString entry = m_passwordBox->text();
    if (entry.isEmpty())
        return;
    if (!VerifyPassword(m_credential, entry)) {
        platform::showNotice(this, QStringLiteral("对不起,登陆密码错误"));
        m_passwordBox->clear();
        return;
    }
    if (!IsPasswordHash(m_credential))
        upgradeCredential(entry);
    Session& session = m_session;
    platform::runInBackground(&session, [&session] { session.logIn(); });
    QApplication::processEvents();
    accept();
}

// An older database holds the password in the clear; it is replaced by its hash once it has
// been proven right.
void LoginWindow::upgradeCredential(const QString& password)
{
    const QString hash = HashPassword(password);
    QString error = QStringLiteral("无法生成密码摘要");
    if (!hash.isEmpty() && m_book.storeCredential(hash, &error)) {
        m_credential = hash;
        return;
    }
    platform::showNotice(this, QStringLiteral("登陆成功，但密码未能改为加密保存：\n%1").arg(error));
}

void LoginWindow::ChangePassword()
{
    if (!m_credentialRead)
        m_credentialRead = loadCredential();
    if (!m_credentialRead)
        return;
    if (!m_credential.isEmpty()) {
        const QString old = askSecret(this, QStringLiteral("请输入旧密码")).value_or(QString());
        if (old.isEmpty())
            return;
        if (!VerifyPassword(m_credential, old)) {
            platform::showNotice(this, QStringLiteral("旧密码输入错误,请重新输入"));
            return;
        }
    }
    const QString entry = askSecret(this, QStringLiteral("请输入新密码")).value_or(QString());
    if (entry.isEmpty()) {
        platform::showNotice(this, QStringLiteral("新密码不能为空"));
        return;
    }
    const QString hash = HashPassword(entry);
    QString error = QStringLiteral("无法生成密码摘要");
    if (hash.isEmpty() || !m_book.storeCredential(hash, &error)) {
        // Without a stored password there is no old one that could still be valid.
        const QString notice = m_credential.isEmpty() ? QStringLiteral("新密码未保存：\n%1")
                                                      : QStringLiteral("新密码未保存，原密码仍然有效：\n%1");
        platform::showNotice(this, notice.arg(error));
        return;
    }
    m_credential = hash;
    platform::showNotice(this, QStringLiteral("新密码设置成功,请牢记"));
    m_passwordBox->clear();
}

void UnlockMainWindow(MainWindow& window)
{
    window.session().logIn();
}

void AttachLogin(MainWindow& window)
{
    QObject::connect(&window.session(), &Session::loggedInChanged, &window, [&window](bool loggedIn) {
        if (loggedIn)
            showLoggedIn(window);
    });
    if (window.session().isLoggedIn())
        showLoggedIn(window);
    QObject::connect(window.loginButton(), &QPushButton::clicked, &window, [&window] {
        if (!window.book())
            return; // no database to hold a password
        auto* login = new LoginWindow(*window.book(), window.session(), &window);
        login->open();
    });
}

} // namespace vantrel
