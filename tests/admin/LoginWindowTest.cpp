/*
 * Exercises the login window opened from the main window's login button. It covers the prefilled
 * initial password and the change it forces, wrong and empty passwords, the change button and its
 * refusals, older files with a plain or missing credential, per-account logins, the wait after
 * repeated failures, and the lock when another book opens. Each test queues TestApp's input-box
 * answers before the click that asks for them, types the password, presses the login button and
 * runs the pending tasks. Results are read from recorded messages and requests, from passset by
 * SQL, and from the main window through unlocked().
 */
#include "admin/LoginWindow.h"
#include "admin/AccountLogin.h"
#include "admin/AccountStore.h"
#include "admin/WelcomePanel.h"
#include "app/Controls.h"
#include "app/DatabaseUpgrade.h"
#include "calendar/CalendarFixture.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "store/Password.h"
#include "support/TestApp.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The stored administrator credential; the tests expect a password hash here and check it with
// VerifyPassword.
const QString StoredCredential = QStringLiteral("select mypass from passset");
// Shown when the two entries of a new password differ, both in the change forced at login and in
// the change button's dialogue.
const QString MismatchText = QStringLiteral("两次输入的新密码不一致，密码没有修改，请重新输入");

LoginWindow* openLogin(TestApp& app)
{
    QTest::mouseClick(app.window().loginButton(), Qt::LeftButton);
    // findChild returns the first LoginWindow it meets. This is why anotherBookAsksForALogin
    // flushes the deferred deletion of the old window before opening a second.
    return app.window().findChild<LoginWindow*>();
}

// Types into the password box and presses "登陆".
void logIn(TestApp& app, LoginWindow* login, const QString& password)
{
    login->passwordBox()->setText(password);
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    // Pending tasks are run after the click, so that whatever the login queued has happened before
    // the caller checks messages, stored values or the unlock.
    app.tasks.runPending();
}

// Takes the book back to the schema before accounts with `change` made to its administrator password,
// and starts the program on it again (which upgrades it).
void makeOlderFile(TestApp& app, const QString& change)
{
    app.exec(change);
    app.exec(QStringLiteral("drop table accounts"));
    app.exec(QStringLiteral("drop table history")); // a later step
    // Setting user_version one below AccountsSchemaVersion makes the restart run the accounts
    // upgrade, and the steps after it, over the changed passset row.
    app.exec(QStringLiteral("pragma user_version = %1").arg(AccountsSchemaVersion - 1));
    QVERIFY(app.restart());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types the password and presses "登陆", answering the forced change with `changed` twice.
void logInChanging(TestApp& app, LoginWindow* login, const QString& password, const QString& changed)
{
    // Two answers are needed because the forced change asks for the new password and then for it
    // again; they are queued before the click, since the boxes appear during it.
    app.inputBox.setNextAnswer(changed);
    app.inputBox.setNextAnswer(changed);
    logIn(app, login, password);
}

bool unlocked(TestApp& app)
{
    // Unlocked means all of: logged in, login button hidden, roster button shown and enabled, and
    // employee list enabled. A clerk does not pass this, since its roster button is disabled.
    MainWindow& window = app.window();
    return window.session().isLoggedIn() && !window.loginButton()->isVisible() &&
           window.rosterButton()->isVisible() && window.rosterButton()->isEnabled() &&
           window.employeeList()->isEnabled();
}

} // namespace

class LoginWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void newDatabasePrefillsAndUnlocks();
    void wrongAndEmptyPasswords();
    void changePassword();
    void changePasswordRefusals_data();
    void changePasswordRefusals();
    void plainTextPasswordIsUpgraded();
    void missingCredentialRow_data();
    void missingCredentialRow();
    void accountRememberedAndRefusals();
    void waitAfterFailedLogins();
    void anotherBookAsksForALogin();
};

void LoginWindowTest::newDatabasePrefillsAndUnlocks()
{
    TestApp app;
    QVERIFY(app.start());
    // A freshly made book already stores a password hash.
    QVERIFY(IsPasswordHash(app.query(StoredCredential).value(0)));
    QVERIFY(!app.window().employeeList()->isEnabled());
    LoginWindow* login = openLogin(app);
    QVERIFY(login);
    QVERIFY(login->isModal());
    QCOMPARE(login->windowTitle(), QStringLiteral("管理员登陆"));
    QCOMPARE(login->size(), ClientSizeOf(QSize(346, 229)));
    QCOMPARE(login->findChild<QLabel*>(QStringLiteral("透明标签4"))->text(),
             QStringLiteral("(初始密码为472603)"));
    QCOMPARE(login->findChild<QLabel*>(QStringLiteral("透明标签3"))->text(), QStringLiteral("Admin"));
    QCOMPARE(login->passwordBox()->objectName(), QStringLiteral("编辑框2"));
    // The password box comes filled with the initial password and masks it.
    QCOMPARE(login->passwordBox()->text(), QStringLiteral("472603"));
    QCOMPARE(login->passwordBox()->echoMode(), QLineEdit::Password);
    QCOMPARE(login->credential(), app.query(StoredCredential).value(0));

    QCOMPARE(login->accountBox()->text(), QStringLiteral("管理员"));

    // The initial password must be changed before the login completes, typed twice alike.
    QPointer<LoginWindow> open = login;
    const QString initial = app.query(StoredCredential).value(0);
    // Two differing answers: the mismatch message is shown, the window stays open, nothing unlocks
    // and the stored hash is unchanged.
    app.inputBox.setNextAnswer(QStringLiteral("NewPass9"));
    app.inputBox.setNextAnswer(QStringLiteral("NewPass8"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    app.tasks.runPending();
    QCOMPARE(app.messageBox.shown.size(), 1);
    QCOMPARE(app.messageBox.shown.first().text, MismatchText);
    QVERIFY(open && login->isVisible());
    QVERIFY(!unlocked(app));
    QCOMPARE(app.query(StoredCredential).value(0), initial);

    // A second try with matching answers. The window deletes itself, possibly later, so
    // QTRY_VERIFY polls until the pointer is null.
    logInChanging(app, login, InitialPassword, QStringLiteral("NewPass9"));
    QTRY_VERIFY(!open);
    QVERIFY(unlocked(app));
    // Still one message: a successful forced change shows none.
    QCOMPARE(app.messageBox.shown.size(), 1);
    // Four requests: two from the mismatched try and two from this one, each masked and titled in
    // the same order.
    QCOMPARE(app.inputBox.requests.size(), 4);
    QCOMPARE(app.inputBox.requests[0].title, QStringLiteral("登陆前须修改密码，请输入新密码"));
    QCOMPARE(app.inputBox.requests[1].title, QStringLiteral("请再次输入新密码"));
    for (const auto& request : std::as_const(app.inputBox.requests))
        QVERIFY(request.masked);
    // The check with "newpass9" passes although "NewPass9" was typed, so verification ignores
    // letter case.
    QVERIFY(VerifyPassword(app.query(StoredCredential).value(0), QStringLiteral("newpass9")));
}

void LoginWindowTest::wrongAndEmptyPasswords()
{
    TestApp app;
    QVERIFY(app.start());
    LoginWindow* login = openLogin(app);
    // An empty password is ignored without a message, and the window stays open.
    logIn(app, login, QString());
    QVERIFY(app.messageBox.shown.isEmpty());
    QVERIFY(login->isVisible());

    // A wrong password shows one 提示 message, clears the box, and leaves the window open and the
    // main window locked.
    logIn(app, login, QStringLiteral("472604"));
    QCOMPARE(app.messageBox.shown.size(), 1);
    QCOMPARE(app.messageBox.shown.first().text, QStringLiteral("对不起,登陆密码错误"));
    QCOMPARE(app.messageBox.shown.first().title, QStringLiteral("提示"));
    QCOMPARE(app.messageBox.shown.first().flags, 64);
    QVERIFY(login->passwordBox()->text().isEmpty());
    QVERIFY(login->isVisible());
    QVERIFY(!unlocked(app));

    QTest::mouseClick(login->exitButton(), Qt::LeftButton);
    QVERIFY(!login->isVisible());
    QVERIFY(!unlocked(app));
}

void LoginWindowTest::changePassword()
{
    TestApp app;
    QVERIFY(app.start());
    LoginWindow* login = openLogin(app);
    // The change button asks for the old password, the new one and the new one again, in that
    // order, so the answers are queued the same way.
    app.inputBox.setNextAnswer(QStringLiteral("472603"));
    app.inputBox.setNextAnswer(QStringLiteral("NewPass9"));
    app.inputBox.setNextAnswer(QStringLiteral("NewPass9"));
    QTest::mouseClick(login->changeButton(), Qt::LeftButton);
    QCOMPARE(app.inputBox.requests.size(), 3);
    QCOMPARE(app.inputBox.requests[0].title, QStringLiteral("请输入旧密码"));
    QCOMPARE(app.inputBox.requests[1].title, QStringLiteral("请输入新密码"));
    QCOMPARE(app.inputBox.requests[2].title, QStringLiteral("请再次输入新密码"));
    for (const auto& request : std::as_const(app.inputBox.requests))
        QVERIFY(request.masked);
    QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("新密码设置成功,请牢记"));
    QVERIFY(login->passwordBox()->text().isEmpty());

    const QString stored = app.query(StoredCredential).value(0);
    QVERIFY(IsPasswordHash(stored));
    // The stored value is a hash and does not contain the new password's text in any letter case.
    QVERIFY(!stored.contains(QStringLiteral("newpass9"), Qt::CaseInsensitive));
    QCOMPARE(login->credential(), stored);

    // The old password no longer logs in; the new one does, in any case, at once.
    logIn(app, login, QStringLiteral("472603"));
    QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("对不起,登陆密码错误"));
    logIn(app, login, QStringLiteral("nEWpASS9"));
    QVERIFY(unlocked(app));

    // A new run: no prefill, the hint stays.
    QVERIFY(app.restart());
    login = openLogin(app);
    QVERIFY(login->passwordBox()->text().isEmpty());
    QCOMPARE(login->findChild<QLabel*>(QStringLiteral("透明标签4"))->text(),
             QStringLiteral("(初始密码为472603)"));
    logIn(app, login, QStringLiteral("NEWPASS9"));
    QVERIFY(unlocked(app));
}

void LoginWindowTest::changePasswordRefusals_data()
{
    QTest::addColumn<QVariantList>("answers"); // null: the box is cancelled
    QTest::addColumn<QString>("message");      // empty: no message
    // An old password that is cancelled or empty ends the change quietly; a wrong one is reported.
    QTest::newRow("old password cancelled") << QVariantList{QVariant()} << QString();
    QTest::newRow("old password empty") << QVariantList{QString()} << QString();
    QTest::newRow("old password wrong")
        << QVariantList{QStringLiteral("123")} << QStringLiteral("旧密码输入错误,请重新输入");
    // For the new password, cancelling and leaving it empty give the same message; a cancelled
    // second entry ends quietly.
    QTest::newRow("new password cancelled")
        << QVariantList{QStringLiteral("472603"), QVariant()} << QStringLiteral("新密码不能为空");
    QTest::newRow("new password empty")
        << QVariantList{QStringLiteral("472603"), QString()} << QStringLiteral("新密码不能为空");
    QTest::newRow("second entry differs")
        << QVariantList{QStringLiteral("472603"), QStringLiteral("NewPass9"), QStringLiteral("NewPass6")}
        << MismatchText;
    QTest::newRow("second entry cancelled")
        << QVariantList{QStringLiteral("472603"), QStringLiteral("NewPass9"), QVariant()} << QString();
}

void LoginWindowTest::changePasswordRefusals()
{
    QFETCH(QVariantList, answers);
    QFETCH(QString, message);
    TestApp app;
    QVERIFY(app.start());
    const QString before = app.query(StoredCredential).value(0);
    LoginWindow* login = openLogin(app);
    for (const QVariant& answer : answers)
        app.inputBox.setNextAnswer(answer.isNull() ? std::nullopt
                                                   : std::optional<QString>(answer.toString()));
    QTest::mouseClick(login->changeButton(), Qt::LeftButton);
    // There are as many requests as answers: each refusal ends the change right after the last
    // queued answer and asks for nothing more.
    QCOMPARE(app.inputBox.requests.size(), answers.size());
    if (message.isEmpty()) {
        QVERIFY(app.messageBox.shown.isEmpty());
    } else {
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown.first().text, message);
    }
    // Every refusal leaves the stored hash and the prefilled password box as they were.
    QCOMPARE(app.query(StoredCredential).value(0), before);
    QCOMPARE(login->passwordBox()->text(), QStringLiteral("472603"));
}

void LoginWindowTest::plainTextPasswordIsUpgraded()
{
    TestApp app;
    QVERIFY(app.start());
    // 'secret' is stored as text in the older file; makeOlderFile then restarts the program, so
    // the upgrade meets it.
    makeOlderFile(app, QStringLiteral("update passset set mypass='secret'"));
    LoginWindow* login = openLogin(app);
    QVERIFY(login->passwordBox()->text().isEmpty());
    // The upgrade hashed it before anyone logged in.
    QVERIFY(IsPasswordHash(app.query(StoredCredential).value(0)));
    // A wrong try, then the right password typed in upper case: the upgraded hash still verifies
    // regardless of case.
    logIn(app, login, QStringLiteral("wrong"));
    logIn(app, login, QStringLiteral("SECRET"));
    QVERIFY(unlocked(app));
    const QString stored = app.query(StoredCredential).value(0);
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(VerifyPassword(stored, QStringLiteral("secret")));
    QCOMPARE(app.messageBox.shown.size(), 1); // the wrong try only
}

// Without a `passset` row no password can log in; changing it asks only for the new one and
// brings the row back. A failed write must not claim that an old password is still valid.
void LoginWindowTest::missingCredentialRow_data()
{
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("row recreated") << false;
    QTest::newRow("write refused") << true;
}

void LoginWindowTest::missingCredentialRow()
{
    QFETCH(bool, writeFails);
    TestApp app;
    QVERIFY(app.start());
    makeOlderFile(app, QStringLiteral("delete from passset"));
    // The trigger aborts every insert into passset, so writing the new password fails.
    if (writeFails)
        app.exec(QStringLiteral("create trigger refuse before insert on passset "
                                "begin select raise(abort, 'refused'); end"));
    LoginWindow* login = openLogin(app);
    QVERIFY(login->passwordBox()->text().isEmpty());
    QVERIFY(login->credential().isEmpty());

    app.inputBox.setNextAnswer(QStringLiteral("Back2Work"));
    app.inputBox.setNextAnswer(QStringLiteral("Back2Work"));
    QTest::mouseClick(login->changeButton(), Qt::LeftButton);
    // Only two requests: there is no old password to ask for, so the change starts at the new one.
    QCOMPARE(app.inputBox.requests.size(), 2);
    QCOMPARE(app.inputBox.requests.first().title, QStringLiteral("请输入新密码"));
    QCOMPARE(app.messageBox.shown.size(), 1);
    const QString notice = app.messageBox.shown.first().text;
    const QStringList stored = app.query(StoredCredential);
    if (writeFails) {
        // The notice starts with 新密码未保存, no row is written, and the window's credential stays
        // empty.
        QVERIFY2(notice.startsWith(QStringLiteral("新密码未保存")), qPrintable(notice));
        QVERIFY2(!notice.contains(QStringLiteral("原密码")), qPrintable(notice));
        QVERIFY(stored.isEmpty());
        QVERIFY(login->credential().isEmpty());
        return;
    }
    // Otherwise the row is back with a hash of the new password, which then logs in typed in upper
    // case.
    QCOMPARE(notice, QStringLiteral("新密码设置成功,请牢记"));
    QCOMPARE(stored.size(), 1);
    QVERIFY(VerifyPassword(stored.first(), QStringLiteral("back2work")));
    logIn(app, login, QStringLiteral("BACK2WORK"));
    QVERIFY(unlocked(app));
}

// Another account logs in with its own role; this PC remembers it; a disabled one is refused.
void LoginWindowTest::accountRememberedAndRefusals()
{
    TestApp app;
    QVERIFY(app.start());
    AttendanceBook& book = *app.window().book();
    QString error;
    // A clerk and a viewer are added; changeAccount's `true` disables the viewer.
    QVERIFY2(book.addAccount(QStringLiteral("小刘"), Role::Clerk, QStringLiteral("Clerk-1"), &error),
             qPrintable(error));
    QVERIFY2(book.addAccount(QStringLiteral("停用者"), Role::Viewer, QStringLiteral("Gone-1"), &error),
             qPrintable(error));
    QVERIFY2(book.changeAccount(QStringLiteral("停用者"), Role::Viewer, true, &error), qPrintable(error));

    LoginWindow* login = openLogin(app);
    // Even the right password of a disabled account gets the disabled notice and no login.
    login->accountBox()->setText(QStringLiteral("停用者"));
    logIn(app, login, QStringLiteral("Gone-1"));
    QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("该账户已停用，请与管理员联系"));
    QVERIFY(!unlocked(app));

    // An administrator's new password must be replaced by the account's own.
    login->accountBox()->setText(QStringLiteral("小刘"));
    // The forced change is answered with the account's current password. This is refused with
    // 新密码未保存, so the login does not complete; left(6) checks only that prefix.
    logInChanging(app, login, QStringLiteral("Clerk-1"), QStringLiteral("Clerk-1"));
    QCOMPARE(app.messageBox.shown.last().text.left(6), QStringLiteral("新密码未保存"));
    QVERIFY(!unlocked(app));
    logInChanging(app, login, QStringLiteral("Clerk-1"), QStringLiteral("Mine-2"));
    // isLoggedIn is used instead of unlocked(), because a clerk's roster button stays disabled.
    QVERIFY(app.window().session().isLoggedIn());
    // The employees' records are not a clerk's.
    QVERIFY(!app.window().rosterButton()->isEnabled());
    QCOMPARE(app.window().session().accountName(), QStringLiteral("小刘"));
    QCOMPARE(app.window().session().role(), Role::Clerk);
    QCOMPARE(book.role(), Role::Clerk);

    // After a restart the account box is prefilled with 小刘, but the password box is empty.
    QVERIFY(app.restart());
    login = openLogin(app);
    QCOMPARE(login->accountBox()->text(), QStringLiteral("小刘"));
    QVERIFY(login->passwordBox()->text().isEmpty());
    // No password is kept with the account's name.
    QVERIFY(!QFile(app.window().localSettings().path()).exists() ||
            !readAll(app.window().localSettings().path()).contains("Mine-2"));
}

// Five failures in a row make the account wait 30 s, told as such; the platform clock counts it.
void LoginWindowTest::waitAfterFailedLogins()
{
    TestApp app;
    QVERIFY(app.start());
    LoginWindow* login = openLogin(app);
    // The spy records loginWaitStarted emissions; the first argument is the account name.
    QSignalSpy waits(app.window().book(), &AttendanceBook::loginWaitStarted);
    // FailuresBeforeWait wrong guesses in a row start the wait, which is signalled once.
    for (int n = 0; n < FailuresBeforeWait; ++n)
        logIn(app, login, QStringLiteral("guess"));
    QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("登陆失败次数过多，请在 30 秒后再试"));
    QCOMPARE(waits.size(), 1);
    QCOMPARE(waits.first().at(0).toString(), QStringLiteral("管理员"));

    // The test clock moves 20 s: 30 − 20 leaves 10 s, so even the right password is refused with
    // the remaining time.
    app.clock.current = app.clock.current.addSecs(20);
    logIn(app, login, InitialPassword);
    QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("登陆失败次数过多，请在 10 秒后再试"));
    QVERIFY(!unlocked(app));

    // Another 10 s reaches the full 30, and the right password logs in, still forced to change it.
    app.clock.current = app.clock.current.addSecs(10);
    logInChanging(app, login, InitialPassword, QStringLiteral("NewPass9"));
    QVERIFY(unlocked(app));
}

// Another book has accounts of its own: once it is open nobody is logged in, the window is locked
// as at start-up, and only an account of that book logs in.
void LoginWindowTest::anotherBookAsksForALogin()
{
    TestApp app;
    QVERIFY(app.start());
    MainWindow& window = app.window();
    AttendanceBook& book = *window.book();
    QString error;
    QVERIFY2(book.addAccount(QStringLiteral("小刘"), Role::Clerk, QStringLiteral("Clerk-1"), &error),
             qPrintable(error));
    LoginWindow* login = openLogin(app);
    login->accountBox()->setText(QStringLiteral("小刘"));
    // The clerk logs in through its forced change and picks an employee, which hides the welcome
    // panel.
    logInChanging(app, login, QStringLiteral("Clerk-1"), QStringLiteral("Mine-2"));
    chooseEmployee(app, QStringLiteral("小张"));
    QVERIFY(window.welcomePanel()->isHidden());

    // The other book is created in a temporary directory that is removed when the test ends.
    QTemporaryDir other;
    QVERIFY2(
        OpenBookFile(book, &window, other.filePath(QStringLiteral("other.db")), app.dataFolder(), &error),
        qPrintable(error));
    app.tasks.runPending();
    QVERIFY(!window.session().isLoggedIn());
    QVERIFY(window.loginButton()->isVisible());
    QVERIFY(!window.rosterButton()->isVisible());
    QVERIFY(!window.employeeList()->isEnabled());
    QVERIFY(window.calendar().employee().isEmpty());
    QVERIFY(!window.welcomePanel()->isHidden());
    QVERIFY(!window.findChild<QAction*>(QStringLiteral("actionTeamSheet"))->isEnabled());

    // The clerk of the other book is nobody here; this book's own first administrator logs in.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the first login window goes
    // With the old window gone, openLogin's findChild can only return the new one.
    QVERIFY(!window.findChild<LoginWindow*>());
    login = openLogin(app);
    // The remembered name is kept across books, but this book has no such clerk, so its password
    // is refused.
    QCOMPARE(login->accountBox()->text(), QStringLiteral("小刘"));
    logIn(app, login, QStringLiteral("Mine-2"));
    QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("对不起,登陆密码错误"));
    QVERIFY(!unlocked(app));
    // The new book's first administrator logs in with the initial password and must change it,
    // taking the administrator role.
    login->accountBox()->setText(FirstAdministratorName);
    logInChanging(app, login, InitialPassword, QStringLiteral("Other-9"));
    QVERIFY(unlocked(app));
    QCOMPARE(window.session().role(), Role::Administrator);
    QCOMPARE(book.role(), Role::Administrator);
}

QTEST_MAIN(LoginWindowTest)
#include "LoginWindowTest.moc"
