/*
 * Drives the main window by keyboard alone on real widgets, and checks the results both in the
 * widgets and in the who table. Each test starts its own TestApp. The employee list's keys choose
 * an employee just as a click would. In March 2015, arrows move the focus between day cells
 * without leaving the month. Digits, Delete and F2 write the focused day's status and remark, and
 * Enter or Space open the status menu. The helpers read a day's stored row, type key names or
 * text, focus a cell, and find the shown menu.
 */
#include "CalendarFixture.h"

#include "admin/WelcomePanel.h"
#include "app/Controls.h"
#include "calendar/DayKeys.h"

#include <QAccessible>
#include <QPushButton>
#include <QTimer>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString EmployeeName = QStringLiteral("小张");
const QString March2015 = QStringLiteral("2015年03月"); // the fake clock's month; the 1st is a Sunday
// Joins status and remark into one string, and a missing remark reads as empty, so a day with
// status 3 and no remark gives "3|".
const QString StatusQuery = QStringLiteral("select myinfo || '|' || ifnull(beizhu, '') from who "
                                           "where myname=? and mydate=?");

// A key and what the day holds afterwards ("status|remark").
struct KeyResult {
    Qt::Key key;
    // Compared as a whole against the stored row, so both the status and the remark must match.
    QString stored;
};

// Reads the default employee's row for a March 2015 day. The date key is zero-padded, so day 5 is
// queried as "2015/03/05". When no row exists it returns an empty string, which differs from a
// stored "0|".
QString storedDay(TestApp& app, int day)
{
    const QStringList rows =
        app.query(StatusQuery, {EmployeeName, QStringLiteral("2015/03/%1").arg(day, 2, 10, QChar(u'0'))});
    return rows.isEmpty() ? QString() : rows.first();
}

// Keys as the user types them: a key's name, or text typed into the widget.
void typeKeys(QWidget* widget, const QStringList& keys)
{
    // Only these five names are sent as key codes. Any other string is sent one character at a
    // time as text with Qt::Key_unknown, so "Be" becomes two text events that the list's keyboard
    // search sees as typed letters.
    for (const QString& key : keys) {
        if (key == QLatin1String("Down"))
            QTest::keyClick(widget, Qt::Key_Down);
        else if (key == QLatin1String("Up"))
            QTest::keyClick(widget, Qt::Key_Up);
        else if (key == QLatin1String("Space"))
            QTest::keyClick(widget, Qt::Key_Space);
        else if (key == QLatin1String("Home"))
            QTest::keyClick(widget, Qt::Key_Home);
        else if (key == QLatin1String("End"))
            QTest::keyClick(widget, Qt::Key_End);
        else
            for (const QChar c : key)
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The calendar of the fake clock's month for the default employee.
void showMarch(TestApp& app)
{
    chooseEmployee(app, EmployeeName);
    showMonth(app, March2015);
}

DayCell* focusDay(TestApp& app, int day)
{
    // Returns null when cellOfDay gives nothing or a widget that is not a DayCell, so callers
    // QVERIFY the result before sending keys.
    auto* cell = qobject_cast<DayCell*>(cellOfDay(app, day));
    if (!cell)
        return nullptr;
    // The window is activated before the cell is focused, so that QApplication::focusWidget, which
    // focusedDay reads, reports this cell.
    app.window().activateWindow();
    cell->setFocus(Qt::TabFocusReason);
    return cell;
}

StatusMenu* shownMenu(TestApp& app)
{
    // Returns the first visible StatusMenu under the main window. Null means no menu is open,
    // which is how a closed menu is detected after Escape.
    for (StatusMenu* menu : app.window().findChildren<StatusMenu*>()) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

int focusedDay()
{
    // Reads the day from the focused cell's caption, so the cell showing "12" gives 12. It gives 0
    // when the focus is not on a DayCell.
    auto* cell = qobject_cast<DayCell*>(QApplication::focusWidget());
    return cell ? cell->text().toInt() : 0;
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT
private slots:
    // Exactly what a click on the name does: the highlighted name is the one shown.
    void listKeysChooseTheEmployee()
    {
        // Every test builds its own TestApp, so no database or window state carries over from
        // another slot.
        TestApp app;
        QVERIFY(app.start());
        // The list is written to the namess table and the app restarted, so the window loads these
        // four names in this order.
        app.exec(QStringLiteral("update namess set namelists=?"),
                 {QStringLiteral("Anna\r\nBen\r\n小李\r\n小张\r\n")});
        QVERIFY(app.restart());
        UnlockMainWindow(app.window());
        QListWidget* list = app.window().employeeList();
        list->setFocus(Qt::TabFocusReason); // the cursor stands on the first name, not yet chosen
        QVERIFY(app.window().calendar().employee().isEmpty());
        // typed marks steps whose keys are text for the list's keyboard search rather than key
        // names.
        const struct {
            QStringList keys;
            QString chosen;
            bool typed = false;
        } steps[] = {
            {{"Space"}, "Anna"}, {{"Down"}, "Ben"},     {{"End"}, "小张"},        {{"Up"}, "小李"},
            {{"Home"}, "Anna"},  {{"Be"}, "Ben", true}, {{"小李"}, "小李", true},
        };
        // Starting from the first name, Space chooses Anna, Down moves to Ben, End jumps to the
        // last name 小张, Up returns to 小李, and Home goes back to Anna. After the pause, "Be"
        // matches Ben and "小李" matches 小李.
        for (const auto& step : steps) {
            // Typed letters start a new search once the previous typing is this old.
            if (step.typed)
                QTest::qWait(QApplication::keyboardInputInterval() + 50);
            typeKeys(list, step.keys);
            // Runs the queued tasks so that the choice reaches the calendar, the caption and the
            // welcome panel before they are checked.
            app.tasks.runPending();
            QCOMPARE(app.window().calendar().employee(), step.chosen);
            QCOMPARE(list->currentItem()->text(), step.chosen);
            // Exactly one item is selected, so moving the cursor must not leave the previous name
            // selected as well.
            QCOMPARE(list->selectedItems().size(), 1);
            QCOMPARE(list->selectedItems().first()->text(), step.chosen);
            QCOMPARE(app.window().windowTitle(),
                     MainWindow::BaseCaption() + QStringLiteral(" - ") + step.chosen);
            QVERIFY(!app.window().welcomePanel()->isVisible());
            // Once an employee's calendar is shown, day 11 has a cell.
            QVERIFY(cellOfDay(app, 11));
        }
    }

    void arrowsMoveBetweenDays()
    {
        TestApp app;
        QVERIFY(app.start());
        showMarch(app);
        const struct {
            int from;
            Qt::Key key;
            int to;
        } moves[] = {
            {11, Qt::Key_Right, 12}, {11, Qt::Key_Left, 10},  {11, Qt::Key_Down, 18},
            {11, Qt::Key_Up, 4},     {15, Qt::Key_Right, 16}, {16, Qt::Key_Left, 15},  // across weeks
            {1, Qt::Key_Left, 1},    {3, Qt::Key_Up, 3},      {31, Qt::Key_Right, 31}, // not out of the month
            {26, Qt::Key_Down, 26},
        };
        // March 2015 starts on a Sunday, so Sundays 1, 8, 15, 22 and 29 end their rows. Down from
        // 11 adds seven to reach 18, and Right from 15 wraps to 16 on the next row. Up from 3
        // would give −4 and Down from 26 would give 33, so the focus stays where it was.
        for (const auto& move : moves) {
            DayCell* cell = focusDay(app, move.from);
            QVERIFY(cell);
            QTest::keyClick(cell, move.key);
            QCOMPARE(focusedDay(), move.to);
        }
        // Moving the focus writes nothing, so the who table stays empty.
        QCOMPARE(app.query(QStringLiteral("select count(*) from who")), QStringList{"0"});
    }

    void keysRecordTheFocusedDay()
    {
        TestApp app;
        QVERIFY(app.start());
        showMarch(app);
        DayCell* cell = focusDay(app, 11);
        QVERIFY(cell);

        // Each digit overwrites the status. Delete stores 0 instead of removing the row, so the
        // stored string stays "status|" with an empty remark.
        const KeyResult steps[] = {{Qt::Key_3, "3|"},
                                   {Qt::Key_8, "8|"},
                                   {Qt::Key_0, "0|"},
                                   {Qt::Key_1, "1|"},
                                   {Qt::Key_Delete, "0|"}};
        for (const auto& step : steps) {
            QTest::keyClick(cell, step.key);
            QCOMPARE(storedDay(app, 11), step.stored);
            // The category is the first character of the stored string. 0 means a white cell, and
            // any other value means that category's legend colour.
            const int category = step.stored.left(1).toInt();
            QCOMPARE(cell->background(), category ? legendColour(app, category) : White);
        }
        QTest::keyClick(cell, Qt::Key_9); // no such category
        QCOMPARE(storedDay(app, 11), QStringLiteral("0|"));

        // The fake input box answers the next request with this text. The request is counted
        // straight after the F2 key, with no wait.
        app.inputBox.setNextAnswer(QStringLiteral("外出"));
        QTest::keyClick(cell, Qt::Key_F2);
        QCOMPARE(app.inputBox.requests.size(), 1);
        QCOMPARE(app.inputBox.requests.first().title, QStringLiteral("输入备注"));
        QCOMPARE(storedDay(app, 11), QStringLiteral("0|外出"));
        // After the dialog, the focus returns to day 11 and no message box has been shown.
        QCOMPARE(focusedDay(), 11);
        QVERIFY(app.messageBox.shown.isEmpty());
    }

    void statusMenuByKeyboard()
    {
        TestApp app;
        QVERIFY(app.start());
        showMarch(app);
        DayCell* cell = focusDay(app, 11);
        QVERIFY(cell);

        // Enter opens the menu beside the cell; Down twice and Enter choose the third category.
        QTest::keyClick(cell, Qt::Key_Return);
        StatusMenu* menu = shownMenu(app);
        QVERIFY(menu && menu->isVisible());
        // The menu's position lies 30 pixels right of and 70 pixels above the cell's centre, in
        // global coordinates.
        QCOMPARE(menu->pos(), cell->mapToGlobal(cell->rect().center()) + QPoint(30, -70));
        // Item 0 is the first category, and two Downs reach index 2, which stores category 3.
        QCOMPARE(menu->currentItem(), 0);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(storedDay(app, 11), QStringLiteral("3|"));

        // Space opens it too; a digit chooses directly; Up from the top reaches the remark action.
        const KeyResult choices[] = {{Qt::Key_7, "7|"}, {Qt::Key_Delete, "0|"}};
        for (const auto& choice : choices) {
            QTest::keyClick(cell, Qt::Key_Space);
            menu = shownMenu(app);
            QVERIFY(menu);
            QTest::keyClick(menu, choice.key);
            QCOMPARE(storedDay(app, 11), choice.stored);
        }
        QTest::keyClick(cell, Qt::Key_Space);
        menu = shownMenu(app);
        QTest::keyClick(menu, Qt::Key_Up);
        QCOMPARE(menu->currentItem(), LegendCount + 1);
        // Escape closes the menu without choosing, so the day keeps "0|" and the remark timer is
        // never started.
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!shownMenu(app));
        QCOMPARE(storedDay(app, 11), QStringLiteral("0|"));
        QVERIFY(!app.window().remarkTimer()->isActive());
    }

    void todayAndFocusAreOutlined()
    {
        TestApp app;
        QVERIFY(app.start());
        showMarch(app);
        // The fake clock's today is 11 March 2015, so only that cell is marked.
        for (int day = 1; day <= 31; ++day)
            QCOMPARE(qobject_cast<DayCell*>(cellOfDay(app, day))->isToday(), day == 11);

        // The focused day looks different from the same day without the focus.
        auto* cell = qobject_cast<DayCell*>(cellOfDay(app, 12));
        // The unfocused image of day 12 is the baseline. Once focused, its image must differ, and
        // day 11's image must differ from it as well.
        const QImage plain = cell->grab().toImage();
        focusDay(app, 12);
        QVERIFY(cell->hasFocus());
        QVERIFY(cell->grab().toImage() != plain);
        QVERIFY(qobject_cast<DayCell*>(cellOfDay(app, 11))->grab().toImage() != plain);

        // In April no cell is today, because the mark follows the shown month and not the cell's
        // position.
        showMonth(app, QStringLiteral("2015年04月"));
        for (int day = 1; day <= 30; ++day)
            QVERIFY(!qobject_cast<DayCell*>(cellOfDay(app, day))->isToday());
    }

    // Screen readers read a day cell as static text named by its day.
    void cellsReadAsTheirDay()
    {
        TestApp app;
        QVERIFY(app.start());
        showMarch(app);
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(cellOfDay(app, 12));
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::StaticText);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("12"));
    }

    void tabFollowsReadingOrder()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        // The expected order is the employee list, every day cell in grid order, then the roster
        // button, month list, login button, stats button and close button.
        QList<QWidget*> expected{window.employeeList()};
        for (int i = 1; i <= DayCellCount; ++i)
            expected.append(app.window().calendar().cell(i));
        expected << window.rosterButton() << window.monthList() << window.loginButton()
                 << window.statsButton() << window.closeButton();
        QList<QWidget*> chain;
        // Walks the focus chain from the employee list and keeps only the expected widgets, so any
        // others between them are ignored. The 200-step cap ends the walk if the close button is
        // never reached.
        for (QWidget* w = window.employeeList(); chain.size() < 200; w = w->nextInFocusChain()) {
            if (expected.contains(w))
                chain.append(w);
            if (w == window.closeButton())
                break;
        }
        QCOMPARE(chain, expected);
    }
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
