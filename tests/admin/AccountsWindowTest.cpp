// Menus and windows follow the role of the account logged in; 设置 → 账户… manages the accounts
// and keeps the last enabled administrator.

#include "admin/AccountsWindow.h"
#include "admin/WelcomePanel.h"
#include "app/MainWindow.h"
#include "calendar/CalendarFixture.h"
#include "legend/ColourPicker.h"
#include "legend/LeaveKindsWindow.h"
#include "legend/LegendWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "support/TestApp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vantrel;
using namespace vantrel::test;

// Registers Role with Qt's metatype system so that QTest::addColumn<Role> and QFETCH can carry it
// through the data table of menusFollowTheRole.
Q_DECLARE_METATYPE(vantrel::Role)

namespace
{

// Tooltip of a control that only an administrator may use; the checks below expect it on every
// disabled entry whose clerk column is false.
const QString AdminTip = QStringLiteral("需要管理员权限");
// Tooltip of a control that a clerk may use but a viewer may not; expected on a disabled entry
// whose clerk column is true.
const QString ViewerTip = QStringLiteral("只读账户不能修改");

// Adds an account through the book and logs the session in to it.
void logInAs(TestApp& app, const QString& name, Role role)
{
    QString error;
    // An administrator gets no new account and logs in as the book's existing 管理员, so `name` is
    // ignored for that role. Other roles get a fresh account with a fixed password, and any
    // refusal text from the book fails the test.
    if (role != Role::Administrator)
        QVERIFY2(app.window().book()->addAccount(name, role, QStringLiteral("pw-9"), &error),
                 qPrintable(error));
    app.window().session().logIn(role == Role::Administrator ? QStringLiteral("管理员") : name, role);
}

const QString EmployeeName = QStringLiteral("小张");
// Counts the rows of `who`. The tests read it as the number of days marked so far: e.g. 3 after
// three accepted key presses, and 0 when every press was refused.
const QString StoredDays = QStringLiteral("select count(*) from who");

// The status menu open over the main window; null when none is.
StatusMenu* shownMenu(TestApp& app)
{
    // Searches every descendant, so a menu opened from a sheet window parented to the main window
    // is found as well; the first visible one is returned.
    for (StatusMenu* menu : app.window().findChildren<StatusMenu*>()) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

void closeMenus(TestApp& app)
{
    for (StatusMenu* menu : app.window().findChildren<StatusMenu*>())
        menu->close();
}

SheetWindow* openSheet(TestApp& app)
{
    MainWindow& window = app.window();
    // The sheet is parented to the main window, which lets shownMenu and closeMenus reach its
    // menus. It also shares the session, so it follows later role changes.
    return OpenTeamSheet(*window.book(), window.localSettings(), window.session(), window.places(), &window);
}

// Presses the sheet's cell of `day` (0 the 1st) of the first employee and types `key` on it.
void keyOnSheet(SheetWindow* sheet, int day, Qt::Key key)
{
    SheetView* view = sheet->view();
    // Clicks the centre of the cell in row 0 and column `day` to select it, then sends the key to
    // the view, where the sheet's own key handling runs.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cellRect({0, day}).center());
    QTest::keyClick(view, key);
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
            // Each entry names a main-window action and whether it is enabled for an
            // administrator, a clerk and a viewer, in that order.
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
            {"actionPayPeriod", true, false, false},
        };
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        logInAs(app, QStringLiteral("某人"), role);
        QCOMPARE(window.book()->role(), role);
        for (const auto& item : items) {
            auto* action = window.findChild<QAction*>(QLatin1String(item.name));
            QVERIFY2(action, item.name);
            // Picks the column of the current role; e.g. a clerk checks actionImportPunches
            // against true and actionBackupNow against false.
            const bool expected = role == Role::Administrator ? item.admin
                                  : role == Role::Clerk       ? item.clerk
                                                              : item.viewer;
            QVERIFY2(action->isEnabled() == expected, item.name);
            // For example, actionImportPunches disabled for a viewer must show ViewerTip, while
            // actionBackupNow disabled for a clerk must show AdminTip.
            if (!expected) {
                const bool clerkMay = item.clerk;
                QCOMPARE(action->toolTip(), clerkMay ? ViewerTip : AdminTip);
            }
        }
        QCOMPARE(window.rosterButton()->isEnabled(), role == Role::Administrator);
        QCOMPARE(window.rosterButton()->toolTip(), role == Role::Administrator ? QString() : AdminTip);
        QCOMPARE(OpenAccountsWindow(*window.book(), window.session(), &window) != nullptr,
                 role == Role::Administrator);

        // The editing controls of the windows, as the menu items above.
        const bool records = role != Role::Viewer;
        // With an employee chosen, a click on the cell of day 2 opens a status menu only for a
        // role that may record days.
        chooseEmployee(app, EmployeeName);
        QTest::mouseClick(cellOfDay(app, 2), Qt::LeftButton);
        StatusMenu* dayMenu = shownMenu(app);
        // A role that may change nothing of a day opens no menu; the cell's tip says why.
        QCOMPARE(dayMenu != nullptr, records);
        QCOMPARE(cellOfDay(app, 2)->toolTip().contains(ViewerTip), !records);
        if (dayMenu)
            QVERIFY(dayMenu->categoryLabel(3)->isEnabled() && dayMenu->remarkLabel()->isEnabled());
        // Closing the calendar's menu first means that the shownMenu call after the sheet's key
        // press can only find the sheet's menu.
        closeMenus(app);
        LegendWindow* legend = OpenLegendEditor(*window.book(), window.session(), app.dataFolder(), &window);
        LeaveKindsWindow* kinds = legend->openLeaveKinds();
        QVERIFY(kinds);
        SheetWindow* sheet = openSheet(app);
        QVERIFY(sheet);
        // Return on day 2 of the sheet opens its status menu for every role, viewer included,
        // since the history item sits in that menu.
        keyOnSheet(sheet, 2, Qt::Key_Return);
        StatusMenu* sheetMenu = shownMenu(app);
        QVERIFY(sheetMenu); // it offers the day's history to every role
        // Same three columns as the action table; the sheet menu's history item and the legend's
        // kinds button are the only entries a viewer may use.
        const struct {
            const char* name;
            QWidget* control;
            bool admin;
            bool clerk;
            bool viewer;
        } controls[] = {
            {"sheet: 只标记工作日", sheet->workdaysOption(), true, true, false},
            {"sheet menu: category", sheetMenu->categoryLabel(3), true, true, false},
            {"sheet menu: clear", sheetMenu->clearLabel(), true, true, false},
            {"sheet menu: remark", sheetMenu->remarkLabel(), true, true, false},
            {"sheet menu: 上午", sheetMenu->partLabel(DayPart::Morning), true, true, false},
            {"sheet menu: history", sheetMenu->findChild<QWidget*>(QStringLiteral("historyItem")), true, true,
             true},
            {"legend: save", legend->saveButton(), true, false, false},
            {"legend: colour", legend->picker(1), true, false, false},
            {"legend: caption", legend->editBox(1), true, false, false},
            {"legend: kinds", legend->kindsButton(), true, true, true},
            {"kinds: add", kinds->addButton(), true, false, false},
            {"kinds: remove", kinds->removeButton(), true, false, false},
            {"welcome settings", window.welcomePanel()->settingsButton(), true, false, false},
        };
        for (const auto& item : controls) {
            QVERIFY2(item.control, item.name);
            const bool expected = role == Role::Administrator ? item.admin
                                  : role == Role::Clerk       ? item.clerk
                                                              : item.viewer;
            QVERIFY2(item.control->isEnabled() == expected, item.name);
            if (!expected)
                QCOMPARE(item.control->toolTip(), item.clerk ? ViewerTip : AdminTip);
        }

        // Keys mark nothing the role may not change, and no refusal is shown: nothing was tried.
        closeMenus(app);
        // Three marks are tried: key 3 on day 2 and Alt+3 on day 3 in the calendar, then key 3 on
        // day 4 in the sheet. A recording role stores all three, giving 3; a viewer stores none,
        // giving 0.
        QTest::keyClick(cellOfDay(app, 2), Qt::Key_3);
        QTest::keyClick(cellOfDay(app, 3), Qt::Key_3, Qt::AltModifier);
        keyOnSheet(sheet, 4, Qt::Key_3);
        QCOMPARE(app.query(StoredDays), QStringList{records ? "3" : "0"});
        QVERIFY(app.messageBox.shown.isEmpty());
        QVERIFY(app.inputBox.requests.isEmpty());
        // F2 on a sheet cell asks for exactly one input when the role records, and for none when
        // it does not.
        keyOnSheet(sheet, 4, Qt::Key_F2);
        QCOMPARE(app.inputBox.requests.size(), records ? 1 : 0);
    }

    // The windows follow a change of the role while they are open, and before the login the legend
    // and the welcome settings are anyone's, as the legend strip is.
    void controlsFollowARoleChange()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        LegendWindow* legend = OpenLegendEditor(*window.book(), window.session(), app.dataFolder(), &window);
        QToolButton* welcome = window.welcomePanel()->settingsButton();
        QVERIFY(legend->saveButton()->isEnabled() && welcome->isEnabled());
        // An empty name is enough here, since logInAs logs an administrator in as 管理员 and adds no
        // account.
        logInAs(app, QString(), Role::Administrator);
        chooseEmployee(app, EmployeeName);
        SheetWindow* sheet = openSheet(app);
        QVERIFY(sheet);

        // Setting the role on the session directly, without a new login, must reach the open
        // legend, the welcome panel, the sheet and the calendar at once.
        window.session().setRole(Role::Viewer);
        QVERIFY(!legend->saveButton()->isEnabled() && !welcome->isEnabled());
        QCOMPARE(legend->saveButton()->toolTip(), AdminTip);
        QVERIFY(!sheet->workdaysOption()->isEnabled());
        QVERIFY(cellOfDay(app, 2)->toolTip().contains(ViewerTip));
        QTest::keyClick(cellOfDay(app, 2), Qt::Key_3);
        keyOnSheet(sheet, 3, Qt::Key_3);
        QCOMPARE(app.query(StoredDays), QStringList{"0"});

        // As a clerk, days can be recorded again but the legend stays administrator-only. The
        // workdays option gets its explanatory tooltip back in place of a refusal.
        window.session().setRole(Role::Clerk);
        QVERIFY(!legend->saveButton()->isEnabled());
        QVERIFY(sheet->workdaysOption()->isEnabled());
        QCOMPARE(sheet->workdaysOption()->toolTip(),
                 QStringLiteral("勾选时，数字键和菜单只标记所选日期中的工作日，跳过周末和节假日"));
        QVERIFY(!cellOfDay(app, 2)->toolTip().contains(ViewerTip));
        QTest::keyClick(cellOfDay(app, 2), Qt::Key_3);
        keyOnSheet(sheet, 3, Qt::Key_3);
        QCOMPARE(app.query(StoredDays), QStringList{"2"});
        QVERIFY(app.messageBox.shown.isEmpty());
    }

    void accountsWindowKeepsAnAdministrator()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        logInAs(app, QString(), Role::Administrator);
        AccountsWindow* accounts = OpenAccountsWindow(*window.book(), window.session(), &window);
        QVERIFY(accounts);
        // A fresh book holds one account, its administrator, so the window lists one row.
        QCOMPARE(accounts->table()->rowCount(), 1);

        // The only administrator: each change that would leave none is refused at the field.
        const QString refusal = QStringLiteral("至少要保留一个启用的管理员账户。");
        // Each change would leave the book without an enabled administrator: demoting it to 只读,
        // disabling it, or removing it.
        const std::function<void()> changes[] = {
            [accounts] {
                accounts->roleBox()->setCurrentIndex(accounts->roleBox()->findText(QStringLiteral("只读")));
                QTest::mouseClick(accounts->roleButton(), Qt::LeftButton);
            },
            [accounts] { QTest::mouseClick(accounts->disableButton(), Qt::LeftButton); },
            [accounts] { QTest::mouseClick(accounts->removeButton(), Qt::LeftButton); },
        };
        for (const auto& change : changes) {
            // Selecting 管理员 before each change makes every one of them target the last
            // administrator.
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
        // The new account's password comes from the input box, which must mask it while it is
        // typed.
        app.inputBox.setNextAnswer(QStringLiteral("Second-1"));
        QTest::mouseClick(accounts->addButton(), Qt::LeftButton);
        QVERIFY(app.inputBox.requests.last().masked);
        QCOMPARE(accounts->table()->rowCount(), 2);
        QVERIFY(accounts->messageLabel()->text().isEmpty());
        // Column 2 of the new row shows its state: enabled, with a password change due before its
        // first use.
        QCOMPARE(accounts->table()->item(1, 2)->text(), QStringLiteral("启用，须修改密码"));

        accounts->choose(QStringLiteral("管理员"));
        accounts->roleBox()->setCurrentIndex(accounts->roleBox()->findText(QStringLiteral("录入员")));
        // With 副管理员 also an enabled administrator, demoting the logged-in 管理员 to 录入员 is accepted
        // without a message.
        QTest::mouseClick(accounts->roleButton(), Qt::LeftButton);
        QVERIFY(accounts->messageLabel()->text().isEmpty());
        // The session and the book both drop to clerk, because the demoted account is the one
        // logged in. This also disables the accounts action.
        QCOMPARE(window.session().role(), Role::Clerk);
        QCOMPARE(window.book()->role(), Role::Clerk);
        QVERIFY(!window.findChild<QAction*>(QStringLiteral("actionAccounts"))->isEnabled());
        // The open window follows: its changes are disabled, saying why, and the book refuses them.
        for (QWidget* control : {static_cast<QWidget*>(accounts->addButton()),
                                 static_cast<QWidget*>(accounts->removeButton()),
                                 static_cast<QWidget*>(accounts->nameEdit())}) {
            QVERIFY(!control->isEnabled());
            QCOMPARE(control->toolTip(), AdminTip);
        }
        QString error;
        // The book itself refuses a direct call as well, naming the current role in its error.
        QVERIFY(!window.book()->removeAccount(QStringLiteral("管理员"), &error));
        QCOMPARE(error, QStringLiteral("当前账户（录入员）不能管理账户。"));
    }
};

QTEST_MAIN(AccountsWindowTest)
#include "AccountsWindowTest.moc"
