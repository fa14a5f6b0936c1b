// Menus and windows follow the role of the account logged in; 设置 → 账户… manages the accounts
// and keeps the last enabled administrator.

#include "admin/AccountsWindow.h"
#include "app/MainWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "support/TestApp.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

Q_DECLARE_METATYPE(vantrel::Role)

namespace
{

const QString AdminTip = QStringLiteral("需要管理员权限");
const QString ViewerTip = QStringLiteral("只读账户不能修改");

// Adds an account through the book and logs the session in to it.
void logInAs(TestApp& app, const QString& name, Role role)
{
    QString error;
    if (role != Role::Administrator)
        QVERIFY2(app.window().book()->addAccount(name, role, QStringLiteral("pw-9"), &error),
                 qPrintable(error));
    app.window().session().logIn(role == Role::Administrator ? QStringLiteral("管理员") : name, role);
}

} // namespace

class AccountsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void menusFollowTheRole_data()
    {
        QTest::addColumn<Role>("role");
        for (const Role role : AllRoles)
            QTest::newRow(qPrintable(RoleKey(role))) << role;
    }
    void menusFollowTheRole()
    {
        QFETCH(Role, role);
        // Enabled for 管理员, 录入员, 只读; on a local file.
        const struct {
            const char* name;
            bool admin;
            bool clerk;
            bool viewer;
        } items[] = {
            {"actionExport", true, true, true},
            {"actionTeamSheet", true, true, true},
            {"actionSummary", true, true, true},
            {"actionLeaveBalance", true, true, true},
            {"actionImportPunches", true, true, false},
            {"actionBackupNow", true, false, false},
            {"actionRestore", true, false, false},
            {"actionConnectServer", true, false, false},
            {"actionMigrateToServer", true, false, false},
            {"actionHolidays", true, false, false},
            {"actionPunchRules", true, false, false},
            {"actionLeaveRules", true, false, false},
            {"actionAccounts", true, false, false},
        };
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        logInAs(app, QStringLiteral("某人"), role);
        QCOMPARE(window.book()->role(), role);
        for (const auto& item : items) {
            auto* action = window.findChild<QAction*>(QLatin1String(item.name));
            QVERIFY2(action, item.name);
            const bool expected = role == Role::Administrator ? item.admin
                                  : role == Role::Clerk       ? item.clerk
                                                              : item.viewer;
            QVERIFY2(action->isEnabled() == expected, item.name);
            if (!expected) {
                const bool clerkMay = item.clerk;
                QCOMPARE(action->toolTip(), clerkMay ? ViewerTip : AdminTip);
            }
        }
        QCOMPARE(window.rosterButton()->isEnabled(), role == Role::Administrator);
        QCOMPARE(window.rosterButton()->toolTip(), role == Role::Administrator ? QString() : AdminTip);
        QCOMPARE(OpenAccountsWindow(*window.book(), window.session(), &window) != nullptr,
                 role == Role::Administrator);
    }

    void accountsWindowKeepsAnAdministrator()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        logInAs(app, QString(), Role::Administrator);
        AccountsWindow* accounts = OpenAccountsWindow(*window.book(), window.session(), &window);
        QVERIFY(accounts);
        QCOMPARE(accounts->table()->rowCount(), 1);

        // The only administrator: each change that would leave none is refused at the field.
        const QString refusal = QStringLiteral("至少要保留一个启用的管理员账户。");
        const std::function<void()> changes[] = {
            [accounts] {
                accounts->roleBox()->setCurrentIndex(accounts->roleBox()->findText(QStringLiteral("只读")));
                QTest::mouseClick(accounts->roleButton(), Qt::LeftButton);
            },
            [accounts] { QTest::mouseClick(accounts->disableButton(), Qt::LeftButton); },
            [accounts] { QTest::mouseClick(accounts->removeButton(), Qt::LeftButton); },
        };
        for (const auto& change : changes) {
            accounts->choose(QStringLiteral("管理员"));
            change();
            QCOMPARE(accounts->messageLabel()->text(), refusal);
            QCOMPARE(accounts->accounts().size(), 1);
            QCOMPARE(accounts->accounts().first().role, Role::Administrator);
            QVERIFY(!accounts->accounts().first().disabled);
        }

        // A second administrator added through the window; then the first may step down, and the
        // session follows its own account's role.
        accounts->nameEdit()->setText(QStringLiteral("副管理员"));
        accounts->roleBox()->setCurrentIndex(accounts->roleBox()->findText(QStringLiteral("管理员")));
        app.inputBox.setNextAnswer(QStringLiteral("Second-1"));
        QTest::mouseClick(accounts->addButton(), Qt::LeftButton);
        QVERIFY(app.inputBox.requests.last().masked);
        QCOMPARE(accounts->table()->rowCount(), 2);
        QVERIFY(accounts->messageLabel()->text().isEmpty());
        QCOMPARE(accounts->table()->item(1, 2)->text(), QStringLiteral("启用，须修改密码"));

        accounts->choose(QStringLiteral("管理员"));
        accounts->roleBox()->setCurrentIndex(accounts->roleBox()->findText(QStringLiteral("录入员")));
        QTest::mouseClick(accounts->roleButton(), Qt::LeftButton);
        QVERIFY(accounts->messageLabel()->text().isEmpty());
        QCOMPARE(window.session().role(), Role::Clerk);
        QCOMPARE(window.book()->role(), Role::Clerk);
        QVERIFY(!window.findChild<QAction*>(QStringLiteral("actionAccounts"))->isEnabled());
        // The window's changes are the book's: refused now to a clerk.
        QTest::mouseClick(accounts->removeButton(), Qt::LeftButton);
        QCOMPARE(accounts->messageLabel()->text(), QStringLiteral("当前账户（录入员）不能管理账户。"));
    }
};

QTEST_MAIN(AccountsWindowTest)
#include "AccountsWindowTest.moc"
