// The accounts of a book on both engines: the first administrator of a new book, changes and the
// last enabled administrator, the older program's credential following the first administrator,
// the growing wait after failed logins, and every write of the book refused to a role that may not
// make it (nothing stored).

#include "admin/AccountLogin.h"
#include "admin/AccountStore.h"
#include "model/AttendanceBook.h"
#include "store/AttendanceDb.h"
#include "store/Password.h"
#include "store/SchemaSteps.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

// Lets addColumn and QFETCH carry engines and roles as test data.
Q_DECLARE_METATYPE(vantrel::StoreEngine)
Q_DECLARE_METATYPE(vantrel::Role)

namespace
{

// Reads the older program's stored credential; the tests compare it with the accounts' hashes.
const QString OlderCredential = QStringLiteral("select mypass from passset");
// A fixed login time, so every wait below is counted from known moments.
const QDateTime Start(QDate(2026, 3, 2), QTime(9, 0));

// Makes a test run once for each engine, with each row named by EngineName.
void addEngines()
{
    QTest::addColumn<StoreEngine>("engine");
    for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
        QTest::newRow(EngineName(engine)) << engine;
}

// Gives a default Account when reading fails or no account has the name, so checks on its fields
// then see default values.
Account accountNamed(AttendanceBook& book, const QString& name)
{
    QVector<Account> accounts;
    if (!book.readAccounts(&accounts, nullptr))
        return {};
    for (const Account& account : std::as_const(accounts)) {
        if (account.name == name)
            return account;
    }
    return {};
}

// One write of the book, the action it needs, and the statement that shows whether it stored.
struct BookWrite {
    const char* name;
    Action need;
    std::function<bool(AttendanceBook&, QString*)> write;
    // A query whose single column is read before and after the write; it changes only if the write
    // stored something.
    QString check;
};

// One write for each guarded action. Options has two writes, for the welcome text and for the pay
// period.
QVector<BookWrite> bookWrites()
{
    const QDate day(2026, 3, 2);
    return {
        {"day", Action::RecordDays,
         [day](AttendanceBook& book, QString* error) {
             return book.setDays({{"小张", day, 3, {}}}, error);
         },
         QStringLiteral("select count(*) from who where myinfo='3'")},
        {"remark", Action::Remarks,
         [day](AttendanceBook& book, QString* error) {
             return book.setDays({{"小张", day, std::nullopt, QStringLiteral("出差")}}, error);
         },
         QStringLiteral("select count(*) from who where beizhu='出差'")},
        {"employees", Action::EmployeeRecords,
         [](AttendanceBook& book, QString* error) {
             bool conflict = false;
             // The current roster text goes in alongside the new text, which adds a second line;
             // the conflict flag is not looked at.
             return book.changeRoster({book.rosterText(), QStringLiteral("小张\r\n小李\r\n"), {}, {}},
                                      &conflict, error);
         },
         QStringLiteral("select count(*) from employees where name='小李'")},
        {"legend", Action::Legend,
         [](AttendanceBook& book, QString* error) {
             LegendEntries legend = book.legend();
             // Relies on a loaded book having at least one legend entry.
             legend[0].caption = QStringLiteral("改过");
             return book.storeLegend(legend, nullptr, error);
         },
         QStringLiteral("select count(*) from colorset where biaoti='改过'")},
        {"holidays", Action::Holidays,
         [day](AttendanceBook& book, QString* error) {
             return book.storeHolidays({{day, HolidayKind::DayOff, QStringLiteral("假")}}, error);
         },
         QStringLiteral("select count(*) from holidays")},
        {"punch rules", Action::PunchRules,
         [](AttendanceBook& book, QString* error) {
             PunchRules rules;
             rules.graceMinutes = 7;
             return book.storePunchRules(rules, error);
         },
         QStringLiteral("select count(*) from options where name='punch_rules'")},
        {"welcome", Action::Options,
         [](AttendanceBook& book, QString* error) {
             WelcomeSettings settings = book.welcome();
             settings.text = QStringLiteral("新的欢迎词");
             // The settings as read and the changed copy go in together.
             return book.storeWelcome(book.welcome(), settings, nullptr, error);
         },
         QStringLiteral("select count(*) from otherss where jieshao='新的欢迎词'")},
        {"pay period", Action::Options,
         [](AttendanceBook& book, QString* error) {
             PaySettings settings = book.paySettings();
             settings.startDay = 21;
             return book.storePaySettings(settings, error);
         },
         QStringLiteral("select count(*) from options where name='pay_period_start'")},
        {"accounts", Action::Accounts,
         [](AttendanceBook& book, QString* error) {
             // Adding an account is itself a write guarded by the Accounts action.
             return book.addAccount(QStringLiteral("小王"), Role::Clerk, QStringLiteral("pw-1"), error);
         },
         QStringLiteral("select count(*) from accounts where name='小王'")},
    };
}

} // namespace

// One PostgreSQL server serves every test and is started once; each row and each write builds its
// own EngineBook on it.
class AccountsTest : public QObject
{
    Q_OBJECT
private:
    PgServer m_server;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    // Compares RoleAllows with a written table: an administrator may do every action, a clerk only
    // the four listed, and a viewer only View. Names and keys turn back into the same role.
    void roleTable()
    {
        // What each role may do, written out as the product states it.
        const QVector<Action> clerk = {Action::RecordDays, Action::Remarks, Action::PunchImport,
                                       Action::View};
        for (const Action action : AllActions) {
            QVERIFY(RoleAllows(Role::Administrator, action));
            QCOMPARE(RoleAllows(Role::Clerk, action), clerk.contains(action));
            QCOMPARE(RoleAllows(Role::Viewer, action), action == Action::View);
        }
        for (const Role role : AllRoles) {
            QCOMPARE(RoleFromName(RoleName(role)), std::optional<Role>(role));
            QCOMPARE(RoleFromKey(RoleKey(role)), std::optional<Role>(role));
        }
        QCOMPARE(RefusalText(Role::Viewer, Action::RecordDays),
                 QStringLiteral("当前账户（只读）不能修改考勤记录。"));
    }

    void newBookAndItsChanges_data() { addEngines(); }
    // A new book has exactly one account: the first administrator, with the initial password and
    // marked to change it.
    void newBookAndItsChanges()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QVector<Account> accounts;
        QString error;
        QVERIFY2(book.readAccounts(&accounts, &error), qPrintable(error));
        QCOMPARE(accounts.size(), 1);
        const Account first = accounts.first();
        QCOMPARE(first.name, FirstAdministratorName);
        QCOMPARE(first.role, Role::Administrator);
        QVERIFY(first.mustChange);
        QVERIFY(VerifyPassword(first.hash, InitialPassword));
        // The older credential column holds the same hash as the first administrator.
        QCOMPARE(store.column(OlderCredential), QStringList{first.hash});

        // The initial password logs in, but must be changed: not to itself, not to nothing.
        LoginOutcome outcome = book.logIn(FirstAdministratorName, InitialPassword, Start);
        QCOMPARE(outcome.result, LoginResult::LoggedIn);
        QVERIFY(outcome.mustChange);
        QVERIFY(!book.changeOwnPassword(FirstAdministratorName, InitialPassword, &error));
        QVERIFY(!book.changeOwnPassword(FirstAdministratorName, QString(), &error));
        // A password change naming an account that does not exist is refused too.
        QVERIFY(!book.changeOwnPassword(QStringLiteral("别人"), QStringLiteral("x1"), &error));
        QVERIFY2(book.changeOwnPassword(FirstAdministratorName, QStringLiteral("Boss-1"), &error),
                 qPrintable(error));
        // A successful change clears the mark to change the password.
        QVERIFY(!accountNamed(book, FirstAdministratorName).mustChange);
        // The older program's credential follows the first administrator, as a hash.
        QVERIFY(VerifyPassword(store.column(OlderCredential).value(0), QStringLiteral("boss-1")));

        // Counts accountsChanged; only the successful add below may emit it, so the refused
        // duplicate emits nothing.
        QSignalSpy changed(&book, &AttendanceBook::accountsChanged);
        QVERIFY2(book.addAccount(QStringLiteral("录入"), Role::Clerk, QStringLiteral("c-1"), &error),
                 qPrintable(error));
        // A second account with the same name is refused even with another role, and the error
        // says it already exists.
        QVERIFY(!book.addAccount(QStringLiteral("录入"), Role::Viewer, QStringLiteral("c-2"), &error));
        QVERIFY2(error.contains(QStringLiteral("已有")), qPrintable(error));
        // An added account must change its password at first login.
        QVERIFY(accountNamed(book, QStringLiteral("录入")).mustChange);
        QCOMPARE(changed.size(), 1);

        // The last enabled administrator can be neither demoted, disabled nor removed.
        const QString boss = FirstAdministratorName;
        // The role is changed while the account stays enabled; the error text is compared exactly.
        QVERIFY(!book.changeAccount(boss, Role::Clerk, false, &error));
        QCOMPARE(error, QStringLiteral("至少要保留一个启用的管理员账户。"));
        // The third argument disables the account, as the Disabled login below shows.
        QVERIFY(!book.changeAccount(boss, Role::Administrator, true, &error));
        QVERIFY(!book.removeAccount(boss, &error));
        QCOMPARE(accountNamed(book, boss).role, Role::Administrator);
        QVERIFY(!accountNamed(book, boss).disabled);

        // With a second administrator the first may go; the older credential then follows the other.
        QVERIFY2(book.changeAccount(QStringLiteral("录入"), Role::Administrator, false, &error),
                 qPrintable(error));
        // Disabling the first administrator is allowed now, because the promoted account is
        // another enabled administrator.
        QVERIFY2(book.changeAccount(boss, Role::Administrator, true, &error), qPrintable(error));
        // The older credential moves to the remaining enabled administrator's password.
        QVERIFY(VerifyPassword(store.column(OlderCredential).value(0), QStringLiteral("c-1")));
        // Even the right password is turned away for a disabled account.
        QCOMPARE(book.logIn(boss, QStringLiteral("Boss-1"), Start).result, LoginResult::Disabled);
        // Removal succeeds because another enabled administrator remains.
        QVERIFY2(book.removeAccount(boss, &error), qPrintable(error));
        // The remaining account is now the last enabled administrator, so it cannot be removed.
        QVERIFY(!book.removeAccount(QStringLiteral("录入"), &error));
        QVERIFY2(book.resetAccountPassword(QStringLiteral("录入"), QStringLiteral("n-2"), &error),
                 qPrintable(error));
        // A reset by an administrator marks the password to be changed again.
        QVERIFY(accountNamed(book, QStringLiteral("录入")).mustChange);
        // The older credential follows the reset password as well.
        QVERIFY(VerifyPassword(store.column(OlderCredential).value(0), QStringLiteral("n-2")));
    }

    void waitGrowsAfterFailures_data() { addEngines(); }
    // Failed logins up to one short of FailuresBeforeWait are plain refusals; the waits that
    // follow double, and tries made during a wait are not counted.
    void waitGrowsAfterFailures()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QSignalSpy waits(&book, &AttendanceBook::loginWaitStarted);
        const QString name = FirstAdministratorName;
        QDateTime now = Start;
        // Every try is made at the same moment, so only the count of failures decides the outcome.
        for (int n = 1; n < FailuresBeforeWait; ++n)
            QCOMPARE(book.logIn(name, QStringLiteral("guess"), now).result, LoginResult::Refused);
        // None of these failures started a wait.
        QVERIFY(waits.isEmpty());
        // The fifth failure waits 30 s, each further one twice as long; a try during the wait is
        // refused unchecked (even the right password) and counts nothing.
        for (const int expected : {30, 60, 120}) {
            const LoginOutcome outcome = book.logIn(name, QStringLiteral("guess"), now);
            QCOMPARE(outcome.result, LoginResult::Waiting);
            QCOMPARE(outcome.waitSeconds, expected);
            QCOMPARE(outcome.message, QStringLiteral("登陆失败次数过多，请在 %1 秒后再试").arg(expected));
            QVERIFY(!outcome.message.contains(QStringLiteral("guess")));
            // The first wait emits one signal and each later wait one more.
            QCOMPARE(waits.size(), expected == 30 ? 1 : expected == 60 ? 2 : 3);
            // The signal's third argument carries the wait in seconds.
            QCOMPARE(waits.last().at(2).toInt(), expected);
            // One second before the wait ends, even the right password gets the remaining one
            // second.
            const LoginOutcome during = book.logIn(name, InitialPassword, now.addSecs(expected - 1));
            QCOMPARE(during.result, LoginResult::Waiting);
            QCOMPARE(during.waitSeconds, 1);
            // Moves the clock exactly to the end of the wait, so the next try is the first one
            // allowed.
            now = now.addSecs(expected);
        }
        // Four plain refusals and three failures that started waits make seven; the tries made
        // during the waits added nothing.
        QCOMPARE(accountNamed(book, name).failedInARow, FailuresBeforeWait + 2);
        // Each wait is in the history, as the account tried, without the password.
        QStringList logged;
        QString error;
        // Gathers each entry as its account and new value; returning true keeps the reading going.
        const auto take = [&](const HistoryEntry& entry) {
            logged.append(entry.account + u' ' + entry.change.newValue);
            return true;
        };
        // Only login entries are asked for; they come newest first, as the expected list below is
        // ordered.
        QVERIFY2(book.readHistory({QString(), {}, {}, QString(), HistoryKinds::Login}, 0, 0, take, &error),
                 qPrintable(error));
        QCOMPARE(logged, QStringList({name + QStringLiteral(" 连续 7 次登陆失败，等待 120 秒"),
                                      name + QStringLiteral(" 连续 6 次登陆失败，等待 60 秒"),
                                      name + QStringLiteral(" 连续 5 次登陆失败，等待 30 秒")}));
        // The right password after the wait logs in and ends the count.
        QCOMPARE(book.logIn(name, InitialPassword, now).result, LoginResult::LoggedIn);
        // A successful login sets the count of failures back to zero.
        QCOMPARE(accountNamed(book, name).failedInARow, 0);
        // So a single wrong password right afterwards is a plain refusal, with no wait.
        QCOMPARE(book.logIn(name, QStringLiteral("guess"), now).result, LoginResult::Refused);
        // An unknown account is refused as a wrong password is.
        QCOMPARE(book.logIn(QStringLiteral("无此人"), InitialPassword, now).result, LoginResult::Refused);
    }

    // Checks the formula directly: no wait below the threshold, doubling after it (30, 60, 120,
    // 240), and a cap for any later count.
    void longestWait()
    {
        QCOMPARE(WaitAfterFailures(FailuresBeforeWait - 1), 0);
        QCOMPARE(WaitAfterFailures(FailuresBeforeWait + 3), 240);
        QCOMPARE(WaitAfterFailures(1000), LongestWaitSeconds);
    }

    // An older file keeps its login: its plain or hashed administrator password becomes the first
    // administrator's, hashed; the initial one must be changed.
    void olderFileLogsIn_data()
    {
        // Whether the older file stores its password hashed, and which password it stores.
        QTest::addColumn<bool>("hashed");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain initial") << false << InitialPassword;
        QTest::newRow("plain own") << false << QStringLiteral("Old-Secret");
        QTest::newRow("hashed own") << true << QStringLiteral("Old-Secret");
    }
    void olderFileLogsIn()
    {
        QFETCH(bool, hashed);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.db"));
        // Builds a database in the first schema; the older password is then written into it, plain
        // or hashed.
        QVERIFY(MakeFirstSchemaDatabase(path, {}));
        QVERIFY(ExecOn(path, QStringLiteral("update passset set mypass=?"),
                       {hashed ? HashPassword(password) : password}));
        SchemaUpgradeReport report;
        StoreFailure failure;
        // Upgrades the file to the current schema, with a backup directory given for the upgrade.
        QVERIFY2(UpgradeAttendanceDb(path, dir.filePath(QStringLiteral("backup")), Start, &report, &failure),
                 qPrintable(failure.detail));
        QCOMPARE(report.toVersion, AttendanceSchemaVersion);
        // Exactly one account comes from the upgrade, with a hash as its password, and the older
        // column holds that same hash.
        const QStringList stored = QueryOn(path, QStringLiteral("select hash from accounts"));
        QCOMPARE(stored.size(), 1);
        QVERIFY(IsPasswordHash(stored.first()));
        QCOMPARE(QueryOn(path, OlderCredential), stored);

        DbConnection connection;
        QVERIFY(connection.connect(path));
        AttendanceBook book(connection.database());
        QCOMPARE(book.logIn(FirstAdministratorName, QStringLiteral("wrong"), Start).result,
                 LoginResult::Refused);
        // The older password typed in upper case still logs in.
        const LoginOutcome outcome = book.logIn(FirstAdministratorName, password.toUpper(), Start);
        QCOMPARE(outcome.result, LoginResult::LoggedIn);
        QCOMPARE(outcome.role, Role::Administrator);
        // Only the initial password has to be changed after the upgrade.
        QCOMPARE(outcome.mustChange, password == InitialPassword);
    }

    // One row for every pairing of engine and role.
    void bookRefusesByRole_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::addColumn<Role>("role");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres}) {
            for (const Role role : AllRoles)
                QTest::addRow("%s %s", EngineName(engine), qPrintable(RoleKey(role))) << engine << role;
        }
    }
    void bookRefusesByRole()
    {
        QFETCH(StoreEngine, engine);
        QFETCH(Role, role);
        // Each write gets a new store, so one write never changes what another write's check sees.
        for (const BookWrite& write : bookWrites()) {
            EngineBook store(engine, m_server);
            QVERIFY2(store.isReady(), qPrintable(store.error()));
            AttendanceBook book(store.db());
            // The book is loaded before the role is set, so only the writes themselves are
            // guarded.
            QVERIFY(book.load(nullptr));
            book.setRole(role);
            // The check's column before the write, for comparison afterwards.
            const QStringList before = store.column(write.check);
            QString error;
            const bool stored = write.write(book, &error);
            const bool allowed = RoleAllows(role, write.need);
            // A write must succeed exactly when the role allows its action.
            QVERIFY2(stored == allowed,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(write.name), error)));
            if (allowed) {
                // An allowed write must change the check's column.
                QVERIFY2(store.column(write.check) != before, write.name);
            } else {
                // A refused write gives the role's refusal text and leaves the column as it was.
                QCOMPARE(error, RefusalText(role, write.need));
                QCOMPARE(store.column(write.check), before);
            }
        }
    }
};

// Runs the test without a GUI application.
QTEST_GUILESS_MAIN(AccountsTest)
#include "AccountsTest.moc"
