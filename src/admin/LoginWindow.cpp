#include "admin/LoginWindow.h"

#include "admin/AccountStore.h"
#include "admin/RoleGate.h"
#include "app/Controls.h"
#include "app/MainWindow.h"
#include "help/HelpWindow.h"
#include "local/LocalSettings.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/Clock.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"
#include "platform/Tasks.h"
#include "store/Password.h"

#include <QApplication>
#include <QJsonValue>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace vantrel
{
namespace
{

const QSize WindowSize(346, 229);
// Where this PC remembers the account last logged in (never a password).
const QString SettingsGroup = QStringLiteral("login");
const QString AccountSetting = QStringLiteral("account");
const QString WrongPasswordText = QStringLiteral("对不起,登陆密码错误");
const QString NewPasswordTitle = QStringLiteral("请输入新密码");
const QString FirstLoginTitle = QStringLiteral("登陆前须修改密码，请输入新密码");
const QString RepeatTitle = QStringLiteral("请再次输入新密码");
const QString EmptyPasswordText = QStringLiteral("新密码不能为空");
const QString MismatchText = QStringLiteral("两次输入的新密码不一致，密码没有修改，请重新输入");

std::optional<QString> askSecret(QWidget* parent, const QString& title)
{
    platform::InputRequest request;
    request.title = title;
    request.masked = true;
    return platform::InputBox::instance().ask(parent, request);
}

// A new password typed twice, alike; none, with the user told why, when it is empty or the two
// differ (a cancelled second box tells nothing).
std::optional<QString> askNewPassword(QWidget* parent, const QString& title)
{
    const QString entry = askSecret(parent, title).value_or(QString());
    if (entry.isEmpty()) {
        platform::showNotice(parent, EmptyPasswordText);
        return std::nullopt;
    }
    const std::optional<QString> again = askSecret(parent, RepeatTitle);
    if (!again)
        return std::nullopt;
    if (*again != entry) {
        platform::showNotice(parent, MismatchText);
        return std::nullopt;
    }
    return entry;
}

QPushButton* makeButton(const QString& name, const QString& caption, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    Place(button, name, geometry);
    button->setAutoDefault(false);
    return button;
}

// The main window once an account has logged in: the login button goes, the roster button (as the
// role allows) and the employee list work.
void showLoggedIn(MainWindow& window)
{
    window.loginButton()->hide();
    window.rosterButton()->show();
    window.employeeList()->setEnabled(true);
}

// The main window as start-up shows it: no employee chosen, the list locked, the login button back.
void showLoggedOut(MainWindow& window)
{
    window.employeeList()->clearSelection();
    window.employeeList()->setCurrentItem(nullptr);
    window.calendar().chooseEmployee(QString());
    window.employeeList()->setEnabled(false);
    window.rosterButton()->hide();
    window.loginButton()->show();
}

// The book takes the role of the account logged in and records its changes as that account's;
// before any login it is as at start-up.
void bookFollowsSession(MainWindow& window)
{
    AttendanceBook* book = window.book();
    if (!book)
        return;
    const Session& session = window.session();
    book->setRole(session.role());
    const HistoryActor start = DefaultHistoryActor();
    book->setHistoryActor(session.isLoggedIn() ? HistoryActor{session.accountName(), start.computer} : start);
}

} // namespace

LoginWindow::LoginWindow(AttendanceBook& book, Session& session, QWidget* parent, LocalSettings* settings)
    : QDialog(parent), m_book(book), m_session(session), m_settings(settings)
{
    setObjectName(QStringLiteral("LoginWindow"));
    AddHelpKey(this, HelpSection::FirstStart);
    setWindowTitle(QStringLiteral("管理员登陆"));
    setFixedSize(ClientSizeOf(WindowSize));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    const QString remembered =
        m_settings ? m_settings->value(SettingsGroup, AccountSetting).toString() : QString();
    m_accountBox->setText(remembered.isEmpty() ? FirstAdministratorName : remembered);
    m_credentialRead = loadCredential();
    if (m_credentialRead && account() == FirstAdministratorName &&
        VerifyPassword(m_credential, InitialPassword))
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
    // The one account of earlier versions; the account box stands in its place.
    MakeTransparentLabel(QStringLiteral("透明标签3"), QStringLiteral("Admin"), QRect(136, 34, 48, 24), this)
        ->hide();
    MakeTransparentLabel(QStringLiteral("透明标签4"), QStringLiteral("(初始密码为472603)"),
                         QRect(136, 102, 178, 24), this);
    MakeTransparentLabel(QStringLiteral("透明标签2"), QStringLiteral("密码"), QRect(88, 75, 39, 24), this);

    m_accountBox = new QLineEdit(this);
    Place(m_accountBox, QStringLiteral("编辑框1"), QRect(136, 36, 178, 23));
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

QString LoginWindow::account() const
{
    return m_accountBox->text().trimmed();
}

void LoginWindow::rememberAccount()
{
    QString error;
    if (m_settings && !m_settings->setValue(SettingsGroup, AccountSetting, account(), &error))
        platform::showNotice(this, QStringLiteral("本机未能记住登陆账户：\n%1").arg(error));
}

void LoginWindow::LogIn()
{
    const QString entry = m_passwordBox->text();
    if (entry.isEmpty() || account().isEmpty())
        return;
    const LoginOutcome outcome = m_book.logIn(account(), entry, platform::Clock::currentDateTime());
    m_passwordBox->clear();
    if (outcome.result != LoginResult::LoggedIn) {
        const bool wrong = outcome.result == LoginResult::Refused;
        platform::showNotice(this, wrong ? WrongPasswordText : outcome.message);
        return;
    }
    if (outcome.mustChange && !setNewPassword(FirstLoginTitle))
        return;
    loadCredential();
    rememberAccount();
    Session& session = m_session;
    const QString name = account();
    const Role role = outcome.role;
    platform::runInBackground(&session, [&session, name, role] { session.logIn(name, role); });
    QApplication::processEvents();
    accept();
}

bool LoginWindow::setNewPassword(const QString& title)
{
    const std::optional<QString> entry = askNewPassword(this, title);
    if (!entry)
        return false;
    QString error;
    if (!m_book.changeOwnPassword(account(), *entry, &error)) {
        platform::showNotice(this, QStringLiteral("新密码未保存：\n%1").arg(error));
        return false;
    }
    loadCredential();
    return true;
}

void LoginWindow::ChangePassword()
{
    if (!m_credentialRead)
        m_credentialRead = loadCredential();
    if (!m_credentialRead || account().isEmpty())
        return;
    QVector<Account> accounts;
    QString error;
    Account own;
    if (m_book.readAccounts(&accounts, nullptr)) {
        for (const Account& one : std::as_const(accounts)) {
            if (one.name == account())
                own = one;
        }
    }
    // An account without a password takes a new one; any other proves the old one first, counted
    // as a login.
    const bool hasPassword = own.id == 0 || !own.hash.isEmpty();
    if (hasPassword) {
        const QString old = askSecret(this, QStringLiteral("请输入旧密码")).value_or(QString());
        if (old.isEmpty())
            return;
        const LoginOutcome outcome = m_book.logIn(account(), old, platform::Clock::currentDateTime());
        if (outcome.result != LoginResult::LoggedIn) {
            const bool wrong = outcome.result == LoginResult::Refused;
            platform::showNotice(this, wrong ? QStringLiteral("旧密码输入错误,请重新输入") : outcome.message);
            return;
        }
    }
    const std::optional<QString> entry = askNewPassword(this, NewPasswordTitle);
    if (!entry)
        return;
    if (!m_book.changeOwnPassword(account(), *entry, &error)) {
        // Without a stored password there is no old one that could still be valid.
        const QString notice = hasPassword ? QStringLiteral("新密码未保存，原密码仍然有效：\n%1")
                                           : QStringLiteral("新密码未保存：\n%1");
        platform::showNotice(this, notice.arg(error));
        return;
    }
    loadCredential();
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
        else
            showLoggedOut(window);
    });
    // The book refuses what the role may not change and records changes as the account's.
    QObject::connect(&window.session(), &Session::roleChanged, &window,
                     [&window] { bookFollowsSession(window); });
    QObject::connect(&window.session(), &Session::loggedInChanged, &window,
                     [&window] { bookFollowsSession(window); });
    // Another book (a server, a restored backup, the local file again) has accounts of its own:
    // its users log in to it as at start-up.
    if (window.book())
        QObject::connect(window.book(), &AttendanceBook::switched, &window.session(), &Session::logOut);
    if (window.session().isLoggedIn())
        showLoggedIn(window);
    // The employees' records are an administrator's.
    FollowRole(window.rosterButton(), window.session(), Action::EmployeeRecords);
    QObject::connect(window.loginButton(), &QPushButton::clicked, &window, [&window] {
        if (!window.book())
            return; // no database to hold a password
        auto* login = new LoginWindow(*window.book(), window.session(), &window, &window.localSettings());
        login->open();
    });
}

} // namespace vantrel
