/*
 * Exercises the program's server mode end to end against a PostgreSQL server that test::PgServer
 * starts once for the whole run. Before each case (and each data row) init creates a fresh
 * database, and TestApp starts the program with stubbed message boxes, input boxes and secret
 * store, so a case can read what the user was shown or asked. The helpers in the anonymous
 * namespace reach the main window's 文件 actions and the connect window, and CapturedMessages
 * records Qt's log. The cases cover start-up on a saved or command-line address, password
 * handling, switching between the local file and the server, and how the live link reacts to
 * another connection's changes and to lost connections.
 */
#include "app/GlobalState.h"
#include "backup/BackupFolder.h"
#include "backup/BackupNames.h"
#include "calendar/CalendarFixture.h"
#include "model/AttendanceBook.h"
#include "server/ConnectServerWindow.h"
#include "server/LiveLink.h"
#include "server/LiveUpdates.h"
#include "server/ServerSecrets.h"
#include "server/ServerSettings.h"
#include "server/ServerSwitch.h"
#include "store/StoreEngine.h"
#include "support/BookObserver.h"
#include "support/PgServer.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

using namespace vantrel;
using test::TestApp;

namespace
{

// Timeout for a change made elsewhere to show in this program.
constexpr int LiveMs = 1000;
// Timeout for the status or the book to come back after the server or the connection returns.
constexpr int ReconnectMs = 15000;
constexpr int BackupMs = 60000; // a loaded machine takes its time; a passing run waits only as long as the backup takes
const QString EmployeeName = QStringLiteral("小张");
// Day.day() is 11, the calendar cell the cases look at.
const QDate Day(2015, 3, 11); // in the month the test clock shows

// Tells which store the open book uses, judged from its database connection.
StoreEngine engineOf(TestApp& app)
{
    return EngineOf(app.window().book()->database());
}

// Returns the visible ConnectServerWindow after triggering its menu action, or null when the
// action is not found or no such window is visible.
ConnectServerWindow* openConnectWindow(TestApp& app)
{
    UnlockMainWindow(app.window()); // the 文件 menu's items wait for the login
    auto* action = app.window().menuBar()->findChild<QAction*>(QStringLiteral("actionConnectServer"));
    if (!action)
        return nullptr;
    action->trigger();
    // The window just opened: one closed before may still wait for its deletion.
    for (ConnectServerWindow* window : app.window().findChildren<ConnectServerWindow*>()) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

// Looks the action up by object name anywhere under the main window, so it is null when nothing
// has that name.
QAction* fileAction(TestApp& app, const QString& name)
{
    UnlockMainWindow(app.window()); // the 文件 menu's items wait for the login
    return app.window().findChild<QAction*>(name);
}

// The 文件 items that depend on where the book is, enabled ones first.
QStringList enabledBookItems(TestApp& app)
{
    QStringList enabled;
    // The result keeps this order, which the QStringList comparisons below depend on.
    for (const char* name : {"actionBackupNow", "actionRestore", "actionMigrateToServer",
                             "actionUseLocalFile", "actionExportToFile"}) {
        QAction* action = fileAction(app, QLatin1String(name));
        if (action && action->isEnabled())
            enabled.append(QLatin1String(name));
    }
    return enabled;
}

// The lists expected when the local file is open and when the server is open; they follow the loop
// order in enabledBookItems because comparing QStringLists is order-sensitive.
const QStringList LocalFileItems = {"actionBackupNow", "actionRestore", "actionMigrateToServer"};
const QStringList ServerItems = {"actionUseLocalFile", "actionExportToFile"};

// Copies every field except requireTls into the form, so the encryption box keeps whatever state
// the window opened with.
void fillIn(ConnectServerWindow& dialog, const ServerAddress& address)
{
    dialog.hostEdit()->setText(address.host);
    dialog.portEdit()->setValue(address.port);
    dialog.databaseEdit()->setText(address.database);
    dialog.userEdit()->setText(address.user);
    dialog.passwordEdit()->setText(address.password);
    dialog.keepPasswordBox()->setChecked(address.keepPassword);
}

// Every message the program sends to Qt's log while it is in scope.
class CapturedMessages
{
public:
    // The comma operator first empties the shared list, then installs capture and keeps the
    // previous handler for the destructor. Because the list is static, a second live instance
    // would wipe the first one's messages.
    CapturedMessages() { s_messages.clear(), m_previous = qInstallMessageHandler(&capture); }
    ~CapturedMessages() { qInstallMessageHandler(m_previous); }
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    // True when any captured message contains text as a substring; with nothing captured it is
    // false.
    bool mention(const QString& text) const
    {
        return std::any_of(s_messages.cbegin(), s_messages.cend(),
                           [&text](const QString& message) { return message.contains(text); });
    }

private:
    // Drops the message type and context and does not forward to the previous handler, so nothing
    // is printed while an instance is alive.
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        s_messages.append(message);
    }
    // Static because a plain function-pointer handler cannot reach an instance.
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

} // namespace

class ServerModeTest : public QObject
{
    Q_OBJECT
    test::PgServer server;
    // The current case's database, set by init.
    ServerAddress address;
    // Counts the databases init has made. Names here and in passwordLogin are built from it, so
    // each case gets its own.
    int databases = 0;

    // An address where no server listens.
    ServerAddress nowhere() const
    {
        ServerAddress away = address;
        // Only the port changes, so host, database and user stay those of the real server.
        away.port = 1;
        return away;
    }

    // A user of its own with `password`, owning a database of its own.
    ServerAddress passwordLogin(const QString& password, bool keepPassword)
    {
        // Two calls in one case would produce the same names and fail; qFatal then ends the whole
        // run, not just the case.
        const QString user = QStringLiteral("keeper_%1").arg(databases);
        const QString book = QStringLiteral("kept_%1").arg(databases);
        QString error;
        if (!server.createUser(user, password, &error) || !server.createDatabase(book, &error, user))
            qFatal("%s", qPrintable(error));
        ServerAddress login = server.address(book);
        login.user = user;
        login.password = password;
        login.keepPassword = keepPassword;
        return login;
    }

    // Starts the program on this case's server database, named on the command line.
    bool startOnServer(TestApp& app) const
    {
        // Copies the paths, adds the server and writes them back before start, so the address
        // reaches the program as if named on the command line.
        StartupPaths paths = app.paths();
        paths.server = address;
        app.setPaths(paths);
        return app.start();
    }

private slots:
    // The server is started once and shared by every case.
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
    }

    void init()
    {
        // Incremented before formatting, so the first database is mode_1.
        const QString name = QStringLiteral("mode_%1").arg(++databases);
        QString error;
        QVERIFY2(server.createDatabase(name, &error), qPrintable(error));
        address = server.address(name);
    }

    void startUpOpensTheServer_data()
    {
        QTest::addColumn<bool>("saved"); // saved in the settings, else named on the command line
        QTest::newRow("command line") << false;
        QTest::newRow("saved") << true;
    }
    void startUpOpensTheServer()
    {
        QFETCH(bool, saved);
        TestApp app;
        StartupPaths paths = app.paths();
        QString error;
        // The saved route writes the settings file into the config folder before start; the other
        // route passes the address in StartupPaths.
        if (saved)
            QVERIFY(SaveServerAddress(ServerSettingsFile(paths.configFolder), address, &error));
        else
            paths.server = address;
        app.setPaths(paths);
        QVERIFY2(app.start(&error), qPrintable(error));
        // Both routes must end the same way: Postgres, a live link, the connected status, only the
        // server items enabled, the fixture's employee listed and no message box.
        QCOMPARE(engineOf(app), StoreEngine::Postgres);
        QVERIFY(LiveLinkOf(app.window()));
        QCOMPARE(app.window().statusLabel()->text(), ConnectedStatusText(address));
        QCOMPARE(enabledBookItems(app), ServerItems);
        QVERIFY(!app.window().employeeList()->findItems(EmployeeName, Qt::MatchExactly).isEmpty());
        QVERIFY(app.messageBox.shown.isEmpty());
    }

    void anUnreachableServerOffersTheLocalFile_data()
    {
        QTest::addColumn<bool>("useLocalFile");
        QTest::newRow("local file") << true;
        QTest::newRow("end") << false;
    }
    void anUnreachableServerOffersTheLocalFile()
    {
        QFETCH(bool, useLocalFile);
        TestApp app;
        StartupPaths paths = app.paths();
        paths.server = nowhere();
        app.setPaths(paths);
        // The one answer decides the outcome: Yes opens the local file, and No ends start, which
        // then returns false.
        app.messageBox.setNextAnswer(useLocalFile ? platform::Answer::Yes : platform::Answer::No);
        QString error;
        QCOMPARE(app.start(&error), useLocalFile);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QVERIFY2(app.messageBox.shown.first().text.contains(QStringLiteral("无法打开服务器")),
                 qPrintable(app.messageBox.shown.first().text));
        if (useLocalFile) {
            QCOMPARE(engineOf(app), StoreEngine::Sqlite);
            QVERIFY(!LiveLinkOf(app.window()));
            // Taking the offer creates the local database file at databasePath.
            QVERIFY(QFile::exists(app.databasePath()));
        } else {
            QVERIFY2(error.contains(QStringLiteral("没有连接服务器")), qPrintable(error));
        }
    }

    // A saved address without its password: the password is asked for at start-up.
    void startUpAsksForAPasswordThatIsNotKept_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the box is cancelled
        QTest::addColumn<bool>("onServer"); // else the local file, after the user was told
        QTest::newRow("right password") << "门-pw" << true;
        QTest::newRow("wrong password") << "nope" << false;
        QTest::newRow("cancelled") << "" << false;
    }
    void startUpAsksForAPasswordThatIsNotKept()
    {
        QFETCH(QString, typed);
        QFETCH(bool, onServer);
        // Named from the counter like passwordLogin; the saved address gets a user but no
        // password.
        const QString user = QStringLiteral("clerk_%1").arg(databases);
        const QString book = QStringLiteral("owned_%1").arg(databases);
        QString error;
        QVERIFY2(server.createUser(user, QStringLiteral("门-pw"), &error), qPrintable(error));
        QVERIFY2(server.createDatabase(book, &error, user), qPrintable(error));
        ServerAddress saved = server.address(book);
        saved.user = user;
        TestApp app;
        QVERIFY(SaveServerAddress(ServerSettingsFile(app.paths().configFolder), saved, &error));
        // nullopt stands for the cancelled box.
        app.inputBox.setNextAnswer(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
        QVERIFY2(app.start(&error), qPrintable(error)); // the offer of the local file is taken
        // Exactly one masked request in every row; a wrong or cancelled password ends on SQLite
        // with one message shown.
        QCOMPARE(app.inputBox.requests.size(), 1);
        QVERIFY(app.inputBox.requests.first().masked);
        QCOMPARE(engineOf(app), onServer ? StoreEngine::Postgres : StoreEngine::Sqlite);
        QCOMPARE(app.messageBox.shown.size(), onServer ? 0 : 1);
    }

    // Turning encryption off for another machine needs the user's yes; for this machine it is
    // never used, so nothing is asked.
    void encryptionIsTurnedOffOnlyKnowingly_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("answer"); // -1: nothing asked
        QTest::addColumn<bool>("tls");
        // The tls column is the box's expected state after the click: No puts the check back, Yes
        // leaves it off.
        QTest::newRow("other machine, no") << "db.office.lan" << int(platform::Answer::No) << true;
        QTest::newRow("other machine, yes") << "db.office.lan" << int(platform::Answer::Yes) << false;
        QTest::newRow("this machine") << "localhost" << -1 << false;
    }
    void encryptionIsTurnedOffOnlyKnowingly()
    {
        QFETCH(QString, host);
        QFETCH(int, answer);
        QFETCH(bool, tls);
        TestApp app;
        QVERIFY(app.start());
        ConnectServerWindow* dialog = openConnectWindow(app);
        QVERIFY(dialog);
        // The encryption box starts checked.
        QVERIFY(dialog->tlsBox()->isChecked());
        dialog->hostEdit()->setText(host);
        // An answer is queued only when a question is expected.
        if (answer >= 0)
            app.messageBox.setNextAnswer(platform::Answer(answer));
        QTest::mouseClick(dialog->tlsBox(), Qt::LeftButton);
        QCOMPARE(dialog->tlsBox()->isChecked(), tls);
        QCOMPARE(app.messageBox.shown.size(), answer >= 0 ? 1 : 0);
        // address() must follow the box, not just its look.
        QCOMPARE(dialog->address().requireTls, tls);
    }

    // 连接 switches the book and saves the settings; a password to keep (保存密码) goes to the
    // desktop's secret store and the next start uses it, never into the settings file nor the
    // program's messages. Where no secret store runs the user is told, the connection stands and
    // the next start asks.
    void connectingSwitchesTheBookAndSavesTheSettings_data()
    {
        QTest::addColumn<bool>("keepPassword");
        QTest::addColumn<bool>("storeRuns");
        QTest::newRow("password kept") << true << true;
        QTest::newRow("password to keep, no secret store") << true << false;
        QTest::newRow("password not kept") << false << true;
    }
    void connectingSwitchesTheBookAndSavesTheSettings()
    {
        QFETCH(bool, keepPassword);
        QFETCH(bool, storeRuns);
        // The password varies with the counter and includes non-ASCII characters; the settings
        // file is read as UTF-8 so the search for it can match.
        const QString password = QStringLiteral("pw-考勤-%1").arg(databases);
        const ServerAddress chosen = passwordLogin(password, keepPassword);
        // Set up before start, so start, connect and restart are all captured.
        const CapturedMessages messages;
        TestApp app;
        app.secrets.available = storeRuns;
        QVERIFY(app.start());
        QCOMPARE(engineOf(app), StoreEngine::Sqlite);
        QCOMPARE(enabledBookItems(app), LocalFileItems);
        ConnectServerWindow* dialog = openConnectWindow(app);
        QVERIFY(dialog);
        fillIn(*dialog, chosen);
        QTest::mouseClick(dialog->connectButton(), Qt::LeftButton);
        // The user is told only when a password should be kept and the store does not run.
        const bool told = keepPassword && !storeRuns;
        QCOMPARE(app.messageBox.shown.size(), told ? 1 : 0);
        if (told)
            QVERIFY2(app.messageBox.shown.first().text.contains(QStringLiteral("密码无法保存")),
                     qPrintable(app.messageBox.shown.first().text));
        // Waits until the connect window is deleted, not just hidden.
        QTRY_VERIFY(!app.window().findChild<ConnectServerWindow*>());
        QCOMPARE(engineOf(app), StoreEngine::Postgres);
        QCOMPARE(app.window().book()->database().driverName(), QStringLiteral("QPSQL"));
        QCOMPARE(app.window().statusLabel()->text(), ConnectedStatusText(chosen));
        QCOMPARE(enabledBookItems(app), ServerItems);

        // Kept only when both asked for and possible.
        const bool kept = keepPassword && storeRuns;
        // value() of a missing key is an empty QString, so both rows that keep nothing expect an
        // empty value.
        QCOMPARE(app.secrets.kept.value(ServerPasswordKey(chosen)), kept ? password : QString());
        const QString settings = ServerSettingsFile(app.paths().configFolder);
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Checks the raw file text, whatever its JSON keys.
        QVERIFY(!QString::fromUtf8(file.readAll()).contains(password));
        std::optional<ServerAddress> saved;
        QString error;
        QVERIFY(LoadServerAddress(settings, &saved, &error));
        QVERIFY(saved.has_value());
        QCOMPARE(saved->database, chosen.database);
        // keepPassword is saved true only when the store took the password.
        QCOMPARE(saved->keepPassword, kept);

        app.messageBox.shown.clear();
        app.inputBox.setNextAnswer(password); // asked for only when not kept
        QVERIFY(app.restart(&error));
        QCOMPARE(engineOf(app), StoreEngine::Postgres);
        QCOMPARE(app.inputBox.requests.size(), kept ? 0 : 1);
        // No log message during the whole case may contain the password.
        QVERIFY(!messages.mention(password));
        // Without 保存密码 the secret store is never touched.
        if (!keepPassword)
            QCOMPARE(app.secrets.calls, 0);
    }

    // A settings file of an older version with the password in the clear: start-up moves it to
    // the secret store (or drops it, telling the user) and still uses it for this run.
    void anOldSettingsFilesPasswordLeavesItAtStartUp_data()
    {
        QTest::addColumn<bool>("storeRuns");
        QTest::newRow("moved to the secret store") << true;
        QTest::newRow("no secret store") << false;
    }
    void anOldSettingsFilesPasswordLeavesItAtStartUp()
    {
        QFETCH(bool, storeRuns);
        const QString password = QStringLiteral("old-pw-%1").arg(databases);
        const ServerAddress login = passwordLogin(password, true);
        TestApp app;
        app.secrets.available = storeRuns;
        const QString settings = ServerSettingsFile(app.paths().configFolder);
        QVERIFY(QDir().mkpath(app.paths().configFolder));
        QFile old(settings);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Writes the older layout by hand, with the password as a plain JSON field.
        old.write(QJsonDocument(QJsonObject{{"host", login.host},
                                            {"port", login.port},
                                            {"database", login.database},
                                            {"user", login.user},
                                            {"password", password},
                                            {"keepPassword", true},
                                            {"requireTls", true}})
                      .toJson());
        old.close();

        QString error;
        QVERIFY2(app.start(&error), qPrintable(error));
        QCOMPARE(engineOf(app), StoreEngine::Postgres);
        // Nothing is asked because the file's password is used for this run.
        QVERIFY(app.inputBox.requests.isEmpty());
        QCOMPARE(app.messageBox.shown.size(), storeRuns ? 0 : 1);
        if (!storeRuns)
            QVERIFY2(app.messageBox.shown.first().text.contains(QStringLiteral("密码已删除")),
                     qPrintable(app.messageBox.shown.first().text));
        // Reopens the same QFile after close to read what start-up rewrote.
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromUtf8(old.readAll()).contains(password));
        QCOMPARE(app.secrets.kept.value(ServerPasswordKey(login)), storeRuns ? password : QString());

        app.inputBox.setNextAnswer(password); // asked for only when it could not be kept
        QVERIFY(app.restart(&error));
        QCOMPARE(engineOf(app), StoreEngine::Postgres);
        QCOMPARE(app.inputBox.requests.size(), storeRuns ? 0 : 1);
    }

    void aFailedConnectionKeepsTheOpenBook()
    {
        TestApp app;
        QVERIFY(app.start());
        // Chooses the employee so the case can show that the selection survives the failure.
        test::chooseEmployee(app, EmployeeName);
        ConnectServerWindow* dialog = openConnectWindow(app);
        QVERIFY(dialog);
        fillIn(*dialog, nowhere());
        QTest::mouseClick(dialog->connectButton(), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        const QString told = app.messageBox.shown.first().text;
        QVERIFY2(told.contains(QStringLiteral("无法连接服务器")) && told.contains(QStringLiteral("没有改变")),
                 qPrintable(told));
        // The window stays open so the address can be corrected.
        QVERIFY(dialog->isVisible());
        QCOMPARE(engineOf(app), StoreEngine::Sqlite);
        QCOMPARE(app.window().calendar().employee(), EmployeeName);
        // A failed connection writes no settings file.
        QVERIFY(!QFile::exists(ServerSettingsFile(app.paths().configFolder)));
        QString error;
        // The local book still accepts a day: category 2 on Day.
        QVERIFY2(app.window().book()->setDays({{EmployeeName, Day, 2, {}}}, &error), qPrintable(error));
    }

    // 使用本地文件 reopens the local file as start-up would, and the next start stays there; the
    // address is kept for the forms, without its password.
    void usingTheLocalFileForgetsTheServer()
    {
        TestApp app;
        const QString settings = ServerSettingsFile(app.paths().configFolder);
        // The address is saved with its password kept in the stub secret store, so start-up opens
        // the server without asking.
        ServerAddress saved = address;
        saved.password = QStringLiteral("pw-本机");
        saved.keepPassword = true;
        app.secrets.kept.insert(ServerPasswordKey(saved), saved.password);
        QString error;
        QVERIFY(SaveServerAddress(settings, saved, &error));
        QVERIFY2(app.start(&error), qPrintable(error));
        QCOMPARE(engineOf(app), StoreEngine::Postgres);
        // QPointer because switching may delete the window; the wait below accepts deleted or
        // hidden.
        QPointer<ConnectServerWindow> dialog = openConnectWindow(app);
        QVERIFY(dialog);

        fileAction(app, QStringLiteral("actionUseLocalFile"))->trigger();
        QVERIFY2(app.messageBox.shown.isEmpty(), qPrintable(app.messageBox.shown.value(0).text));
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(engineOf(app), StoreEngine::Sqlite);
        QCOMPARE(app.window().book()->database().driverName(), QStringLiteral("QSQLITE"));
        QVERIFY(!LiveLinkOf(app.window()));
        QVERIFY(app.window().statusLabel()->text().isEmpty());
        QCOMPARE(enabledBookItems(app), LocalFileItems);
        QVERIFY(!app.window().employeeList()->findItems(EmployeeName, Qt::MatchExactly).isEmpty());
        // Waits for exactly one backup in the data folder's backup folder, for up to BackupMs.
        QTRY_COMPARE_WITH_TIMEOUT(ListBackups(BackupFolderOf(app.dataFolder())).size(), 1, BackupMs);
        QVERIFY2(app.window().book()->setDays({{EmployeeName, Day, 2, {}}}, &error), qPrintable(error));

        // The settings no longer name a server to open, yet LastServerAddress still returns it,
        // without its password.
        std::optional<ServerAddress> opened;
        QVERIFY(LoadServerAddress(settings, &opened, &error));
        QVERIFY(!opened);
        const ServerAddress kept = LastServerAddress(app.paths().configFolder);
        QCOMPARE(kept.database, address.database);
        QVERIFY(kept.password.isEmpty());
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromUtf8(file.readAll()).contains(saved.password));
        // The kept password is removed from the secret store as well.
        QVERIFY(app.secrets.kept.isEmpty());
        // The form is filled from the last address, with an empty password.
        ConnectServerWindow* form = openConnectWindow(app);
        QVERIFY(form);
        QCOMPARE(form->hostEdit()->text(), address.host);
        QVERIFY(form->passwordEdit()->text().isEmpty());
        QVERIFY(app.restart(&error));
        QCOMPARE(engineOf(app), StoreEngine::Sqlite);
    }

    // The local file cannot be opened: the user is told and the server book stays open.
    void aLocalFileThatCannotOpenKeepsTheServer()
    {
        TestApp app;
        QVERIFY(startOnServer(app));
        // Overwrites the local database with 4096 bytes of 'x', so it cannot be opened as a
        // database.
        QFile file(app.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
        file.close();

        fileAction(app, QStringLiteral("actionUseLocalFile"))->trigger();
        QCOMPARE(app.messageBox.shown.size(), 1);
        const QString told = app.messageBox.shown.first().text;
        QVERIFY2(told.contains(QStringLiteral("无法改用本机")) && told.contains(QStringLiteral("仍然打开")),
                 qPrintable(told));
        QCOMPARE(engineOf(app), StoreEngine::Postgres);
        QVERIFY(LiveLinkOf(app.window()));
        QCOMPARE(app.window().statusLabel()->text(), ConnectedStatusText(address));
        QCOMPARE(enabledBookItems(app), ServerItems);
        QString error;
        // The server book still accepts a day.
        QVERIFY2(app.window().book()->setDays({{EmployeeName, Day, 2, {}}}, &error), qPrintable(error));
    }

    // To the server and back to the file: an observer of the book's signals alone reads each
    // book as it opens, as does the main window; the live link runs only on the server.
    void switchingToTheServerAndBackIsFollowedThroughTheBook()
    {
        const QString onServer = QStringLiteral("小王");
        {
            // The block closes the other connection before the program starts.
            DbConnection otherPc; // the server's book as another PC left it
            StoreFailure failure;
            QVERIFY2(otherPc.connectServer(address, &failure), qPrintable(failure.detail));
            QSqlQuery roster(otherPc.database());
            // The server's roster becomes a single name followed by CRLF.
            QVERIFY(roster.prepare(QStringLiteral("update namess set namelists = ?")));
            roster.addBindValue(onServer + QStringLiteral("\r\n"));
            QVERIFY(roster.exec());
            AttendanceBook otherBook(otherPc.database());
            QString error;
            // That name gets category 3 on Day.
            QVERIFY2(otherBook.setDays({{onServer, Day, 3, {}}}, &error), qPrintable(error));
        }
        TestApp app;
        QVERIFY(app.start());
        // The local file gets its own roster and category 2 on Day, so each book reads
        // differently.
        app.exec("update namess set namelists = ?", {EmployeeName + "\r\n"});
        app.exec("insert into who (myname, mydate, myinfo, mytime) values (?, '2015/03/11', '2', ?)",
                 {EmployeeName, "2015-03-11 00:00:00"});
        // The order the book's signals are expected in on each switch.
        const QStringList everySignal = {"closing", "switched", "reloaded"};
        // The observer reads the roster and Day's entries each time a book opens.
        test::BookObserver observer(*app.window().book(), Day);

        QString error;
        QVERIFY2(SwitchToServer(app.window().bookTools(), address, nullptr, &error), qPrintable(error));
        QCOMPARE(observer.heard, everySignal);
        QCOMPARE(observer.roster, QStringList{onServer});
        // Entries read as name, space and category.
        QCOMPARE(observer.days, QStringList{onServer + " 3"});
        QCOMPARE(test::ItemTexts(app.window().employeeList()), QStringList{onServer});
        QVERIFY(LiveLinkOf(app.window()));

        observer.heard.clear();
        QVERIFY2(SwitchToLocalFile(app.window().bookTools(), nullptr, &error), qPrintable(error));
        QCOMPARE(observer.heard, everySignal);
        QCOMPARE(observer.roster, QStringList{EmployeeName});
        QCOMPARE(observer.days, QStringList{EmployeeName + " 2"});
        QCOMPARE(test::ItemTexts(app.window().employeeList()), QStringList{EmployeeName});
        QVERIFY(!LiveLinkOf(app.window()));
        QCOMPARE(engineOf(app), StoreEngine::Sqlite);
    }

    // Another PC records a day of the employee shown: the main calendar shows it within a second.
    void theCalendarShowsAnotherPcsDay()
    {
        TestApp app;
        QVERIFY(startOnServer(app));
        test::chooseEmployee(app, EmployeeName);
        DayCell* cell = test::cellOfDay(app, Day.day());
        QVERIFY(cell);
        // The cell starts white, with nothing recorded.
        QCOMPARE(BackgroundColour(cell), White);

        DbConnection otherPc;
        StoreFailure failure;
        QVERIFY2(otherPc.connectServer(address, &failure), qPrintable(failure.detail));
        AttendanceBook otherBook(otherPc.database());
        QString error;
        QVERIFY2(otherBook.setDays({{EmployeeName, Day, 2, {}}}, &error), qPrintable(error));
        // The cell takes category 2's legend colour without any action in this program.
        QTRY_COMPARE_WITH_TIMEOUT(BackgroundColour(cell), test::legendColour(app, 2), LiveMs);
    }

    // The server goes away: the status area says so, a day chosen meanwhile is refused in Chinese
    // and not shown as recorded; once the server is back the status area says so too.
    void theStatusAreaFollowsTheConnection()
    {
        TestApp app;
        QVERIFY(startOnServer(app));
        // A short retry interval speeds up reconnecting.
        LiveLinkOf(app.window())->setRetryInterval(100);
        test::chooseEmployee(app, EmployeeName);

        server.stop();
        QTRY_COMPARE_WITH_TIMEOUT(app.window().statusLabel()->text(), LostStatusText(), LiveMs);
        // Choosing category 2 while the server is down must show one message and leave the cell
        // white.
        test::chooseCategory(app, Day.day(), 2);
        QCOMPARE(app.messageBox.shown.size(), 1);
        const QString told = app.messageBox.shown.first().text;
        QVERIFY2(told.contains(QStringLiteral("未保存")) && told.contains(QStringLiteral("服务器")),
                 qPrintable(told));
        QCOMPARE(BackgroundColour(test::cellOfDay(app, Day.day())), White);
        RecordSet roster; // the record-set path of the editors says why, too
        roster.bind(app.window().book()->connection());
        QVERIFY(!roster.open(QStringLiteral("namess"), SourceKind::Table));
        QVERIFY2(roster.lastError().contains(QStringLiteral("连接")), qPrintable(roster.lastError()));

        QString error;
        // Restarts the same server so the live link can return.
        QVERIFY2(server.restart(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(app.window().statusLabel()->text(), ConnectedStatusText(address),
                                  ReconnectMs);
        test::chooseCategory(app, Day.day(), 2);
        // Still one because the list was not cleared: the second choice showed nothing new.
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(BackgroundColour(test::cellOfDay(app, Day.day())), test::legendColour(app, 2));
    }

    // The program's connection alone is cut while the server stays up: the live link asks the book
    // to connect again, the book reads everything anew and the calendar redraws, showing a day
    // another PC stored unannounced meanwhile; the link then hears the other PC on the new connection.
    void aDroppedConnectionIsReopenedThroughTheBook()
    {
        TestApp app;
        QVERIFY(startOnServer(app));
        LiveLinkOf(app.window())->setRetryInterval(100);
        test::chooseEmployee(app, EmployeeName);
        AttendanceBook& book = *app.window().book();
        QSignalSpy lost(&book, &AttendanceBook::connectionLost);
        QSignalSpy back(&book, &AttendanceBook::reconnected);
        QSignalSpy reloaded(&book, &AttendanceBook::reloaded);
        QSqlQuery ours(book.database());
        // Records this program's backend pid so the other connection can end only that session.
        QVERIFY(ours.exec(QStringLiteral("select pg_backend_pid()")) && ours.next());
        const int ourPid = ours.value(0).toInt();
        // Releases the query before the connection is dropped.
        ours.finish();

        DbConnection otherPc;
        StoreFailure failure;
        QVERIFY2(otherPc.connectServer(address, &failure), qPrintable(failure.detail));
        QSqlQuery other(otherPc.database());
        // With the change triggers off nobody is told of this day.
        QVERIFY(other.exec(QStringLiteral("set session_replication_role = replica")));
        AttendanceBook otherBook(otherPc.database());
        QString error;
        QVERIFY2(otherBook.setDays({{EmployeeName, Day, 2, {}}}, &error), qPrintable(error));
        // Waits half of LiveMs, then checks the cell is still white, which shows no notice
        // arrived.
        QTest::qWait(LiveMs / 2);
        QCOMPARE(BackgroundColour(test::cellOfDay(app, Day.day())), White);

        // Ends this program's session while the server stays up.
        QVERIFY(other.prepare(QStringLiteral("select pg_terminate_backend(?)")));
        other.addBindValue(ourPid);
        QVERIFY(other.exec());
        // Lost must come first, then reconnected, and by then the book has reloaded and shows the
        // unannounced day.
        QTRY_VERIFY_WITH_TIMEOUT(!lost.isEmpty(), LiveMs);
        QTRY_VERIFY_WITH_TIMEOUT(!back.isEmpty(), ReconnectMs);
        QVERIFY(book.isOpen());
        QVERIFY(!reloaded.isEmpty());
        QCOMPARE(BackgroundColour(test::cellOfDay(app, Day.day())), test::legendColour(app, 2));
        QTRY_COMPARE_WITH_TIMEOUT(app.window().statusLabel()->text(), ConnectedStatusText(address), LiveMs);

        // Turns the triggers back on; the next day, the 12th with category 3, must be heard on the
        // new connection.
        QVERIFY(other.exec(QStringLiteral("set session_replication_role = origin")));
        const QDate next = Day.addDays(1);
        QVERIFY2(otherBook.setDays({{EmployeeName, next, 3, {}}}, &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(BackgroundColour(test::cellOfDay(app, next.day())),
                                  test::legendColour(app, 3), LiveMs);
    }
};

QTEST_MAIN(ServerModeTest)
#include "ServerModeTest.moc"
