// What works before the administrator has logged in: the menu items and the calendar's keys.

#include "admin/LoginWindow.h"
#include "admin/WelcomePanel.h"
#include "calendar/CalendarFixture.h"
#include "model/Session.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString EmployeeName = QStringLiteral("小张");
const QString StoredDays = QStringLiteral("select count(*) from who");
const QString NamelessDays = QStringLiteral("select count(*) from who where myname is null or myname = ''");

// The names of every item of the main window's menus, separators and submenus left out.
QStringList menuItemNames(MainWindow& window)
{
    QStringList names;
    const auto menus = window.menuBar()->findChildren<QMenu*>();
    for (QMenu* menu : menus) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && !action->menu())
                names.append(action->objectName());
        }
    }
    names.sort();
    return names;
}

QAction* menuItem(MainWindow& window, const QString& name)
{
    return window.findChild<QAction*>(name);
}

// Opening the 文件 menu fits its items to the open book; the login gate must survive it.
void openFileMenu(MainWindow& window)
{
    emit window.menu(QStringLiteral("menuFile"))->aboutToShow();
}

// Logs in through the login window with the initial password (changed, as it must be at the first login).
void logIn(TestApp& app)
{
    QTest::mouseClick(app.window().loginButton(), Qt::LeftButton);
    auto* login = app.window().findChild<LoginWindow*>();
    QVERIFY(login);
    app.inputBox.setNextAnswer(QStringLiteral("Changed-1"));
    app.inputBox.setNextAnswer(QStringLiteral("Changed-1"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    app.tasks.runPending();
    QVERIFY(app.window().session().isLoggedIn());
}

// Whether Tab, pressed round the whole window from the focused control, ever reaches a day cell.
bool tabReachesADayCell()
{
    for (int i = 0; i < 80; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return false;
        if (qobject_cast<DayCell*>(focused))
            return true;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return false;
}

bool statusMenuShown(TestApp& app)
{
    for (StatusMenu* menu : app.window().findChildren<StatusMenu*>()) {
        if (menu->isVisible())
            return true;
    }
    return false;
}

void closeStatusMenus(TestApp& app)
{
    for (StatusMenu* menu : app.window().findChildren<StatusMenu*>())
        menu->close();
}

enum class Stage { BeforeLogin, LoggedIn, EmployeeChosen, ChoiceCleared };

} // namespace

Q_DECLARE_METATYPE(Stage)

class LoginGateTest : public QObject
{
    Q_OBJECT
private slots:
    // Before login only 退出 and the 帮助 menu work; afterwards every item that suits the open
    // book. Every item of the menus is in the table, so a new one must be placed on either side.
    // (撤销 and 重做 wait for a step of the history as well.)
    void menuItemsBeforeAndAfterLogin()
    {
        const struct {
            const char* name;
            bool before;
            bool after; // on a local file
        } items[] = {
            {"actionExport", false, true},        {"actionBackupNow", false, true},
            {"actionRestore", false, true},       {"actionConnectServer", false, true},
            {"actionUseLocalFile", false, false}, {"actionMigrateToServer", false, true},
            {"actionExportToFile", false, false}, {"actionQuit", true, true},
            {"actionTeamSheet", false, true},     {"actionSummary", false, true},
            {"actionHolidays", false, true},      {"actionHelp", true, true},
            {"actionAbout", true, true},          {"actionLegend", true, true},
            {"actionPunchRules", false, true},    {"actionImportPunches", false, true},
            {"actionUndo", false, false},         {"actionRedo", false, false},
            {"actionLeaveRules", false, true},    {"actionLeaveBalance", false, true},
            {"actionAccounts", false, true},      {"actionHistory", false, true},
            {"actionPayPeriod", false, true},
        };
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        QStringList listed;
        for (const auto& item : items)
            listed.append(QLatin1String(item.name));
        listed.sort();
        QCOMPARE(menuItemNames(window), listed);

        for (bool loggedIn : {false, true}) {
            if (loggedIn)
                logIn(app);
            openFileMenu(window);
            for (const auto& item : items) {
                QAction* action = menuItem(window, QLatin1String(item.name));
                QVERIFY2(action, item.name);
                QVERIFY2(
                    action->isEnabled() == (loggedIn ? item.after : item.before),
                    qPrintable(QStringLiteral("%1 %2 login").arg(item.name, loggedIn ? "after" : "before")));
            }
        }
    }

    // A locked item does nothing, however it is reached: by its shortcut or by a trigger.
    void lockedItemsOpenNothing()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        window.activateWindow();
        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        for (const char* name :
             {"actionRestore", "actionConnectServer", "actionMigrateToServer", "actionHolidays",
              "actionTeamSheet", "actionSummary", "actionExport", "actionImportPunches", "actionUndo"}) {
            QAction* action = menuItem(window, QLatin1String(name));
            QVERIFY2(action, name);
            QSignalSpy triggered(action, &QAction::triggered);
            action->trigger();
            QCOMPARE(triggered.size(), 0);
        }
        app.tasks.runPending();
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(!child->isWindow() || !child->isVisible(), qPrintable(child->objectName()));
        QVERIFY(app.messageBox.shown.isEmpty());
        QCOMPARE(app.fileDialog.requests.size(), 0);
    }

    // The day cells take the focus, keys and presses only while the calendar of a chosen employee
    // is shown; until then no day is stored, least of all one without a name.
    void dayCellsFollowTheCalendar_data()
    {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<bool>("open");
        QTest::newRow("before login") << Stage::BeforeLogin << false;
        QTest::newRow("logged in, nobody chosen") << Stage::LoggedIn << false;
        QTest::newRow("employee chosen") << Stage::EmployeeChosen << true;
        QTest::newRow("choice cleared") << Stage::ChoiceCleared << false;
    }

    void dayCellsFollowTheCalendar()
    {
        QFETCH(Stage, stage);
        QFETCH(bool, open);
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        if (stage != Stage::BeforeLogin)
            logIn(app);
        if (stage == Stage::EmployeeChosen || stage == Stage::ChoiceCleared)
            chooseEmployee(app, EmployeeName);
        if (stage == Stage::ChoiceCleared) {
            DayCell* focused = cellOfDay(app, 11);
            QVERIFY(focused);
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            focused->setFocus(Qt::TabFocusReason);
            QVERIFY(focused->hasFocus());
            QListWidget* list = window.employeeList();
            clickListAt(app, QPoint(10, list->viewport()->height() - 5));
            QVERIFY(app.window().calendar().employee().isEmpty());
            QVERIFY(!focused->hasFocus());
        }
        QCOMPARE(window.welcomePanel()->isHidden(), open);
        DayCell* cell = cellOfDay(app, 11);
        QVERIFY(cell);
        QCOMPARE(cell->focusPolicy(), open ? Qt::StrongFocus : Qt::NoFocus);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.closeButton()->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), window.closeButton());
        QCOMPARE(tabReachesADayCell(), open);

        // Keys sent to the cell itself, as if it held the focus.
        QTest::keyClick(cell, Qt::Key_3);
        QTest::keyClick(cell, Qt::Key_3);
        QCOMPARE(app.query(StoredDays), QStringList{open ? "1" : "0"});
        QTest::keyClick(cell, Qt::Key_Return);
        QCOMPARE(statusMenuShown(app), open);
        closeStatusMenus(app);
        QTest::mouseClick(cell, Qt::LeftButton);
        QCOMPARE(statusMenuShown(app), open);
        closeStatusMenus(app);

        QCOMPARE(app.query(NamelessDays), QStringList{"0"});
        QVERIFY(app.messageBox.shown.isEmpty());
    }
};

QTEST_MAIN(LoginGateTest)
#include "LoginGateTest.moc"
