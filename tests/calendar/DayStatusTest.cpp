/*
 * Drives the main window through the fixture's steps (unlock, choose 小张, press a day, click a
 * status menu label) and checks both the widgets and the rows of the who table. Each test builds
 * its own TestApp and calls start. Tests that change the colorset or namess tables through exec
 * call restart before using the window. Rows are read back with app.query. Message boxes land in
 * app.messageBox.shown, so a test can expect none or count them.
 */
#include "CalendarFixture.h"

#include "admin/WelcomePanel.h"

#include <QPushButton>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// chooseEmployee matches this exactly against the list's item texts, so it must be one of the
// stored names.
const QString EmployeeName = QStringLiteral("小张");
// Yields one string per row, as status|remark|time. ifnull turns a missing remark into an empty
// field, so "2||2015-03-11 00:00:00" means status 2 and no remark. It binds the name, then the
// date as yyyy/MM/dd.
const QString DayQuery =
    QStringLiteral("select myinfo || '|' || ifnull(beizhu, '') || '|' || mytime from who "
                   "where myname=? and mydate=?");

} // namespace

class DayStatusTest : public QObject
{
    Q_OBJECT
private slots:
    void choosingAndClearingTheEmployee();
    void listIsLockedBeforeLogin();
    void menuShowsTheLegendBesideThePointer();
    void recordOverwriteAndClear();
    void everyCategoryIsStoredAsChosen();
    void menuClosesWithoutStoringWhenFocusLeaves();
    void nameWithQuote();
    void failedWriteKeepsTheStoredDay();
};

void DayStatusTest::choosingAndClearingTheEmployee()
{
    TestApp app;
    QVERIFY(app.start());
    MainWindow& window = app.window();
    QVERIFY(app.window().calendar().employee().isEmpty());
    chooseEmployee(app, EmployeeName);
    QCOMPARE(window.windowTitle(), QStringLiteral("Vantrel v9.8 - 小张"));
    QVERIFY(!window.welcomePanel()->isVisible());
    QVERIFY(window.monthList()->isVisible() && window.statsButton()->isVisible() &&
            window.spinner()->isVisible());
    QVERIFY(cellOfDay(app, 11));

    // The empty area below the names clears the choice.
    QListWidget* list = window.employeeList();
    // Ten pixels from the left and five above the bottom of the viewport, a point that must lie
    // below the last name for the click to hit no item.
    clickListAt(app, QPoint(10, list->viewport()->height() - 5));
    QVERIFY(app.window().calendar().employee().isEmpty());
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("Vantrel v9.8"));
    QVERIFY(window.welcomePanel()->isVisible());
    QVERIFY(!window.monthList()->isVisible() && !window.statsButton()->isVisible() &&
            !window.spinner()->isVisible());
}

// The list is clicked without UnlockMainWindow, which only chooseEmployee calls, so it is still
// disabled and the click selects nobody.
void DayStatusTest::listIsLockedBeforeLogin()
{
    TestApp app;
    QVERIFY(app.start());
    QListWidget* list = app.window().employeeList();
    QVERIFY(!list->isEnabled());
    QVERIFY(list->count() > 0);
    clickListAt(app, list->visualItemRect(list->item(0)).center());
    QVERIFY(app.window().calendar().employee().isEmpty());
    QVERIFY(app.window().welcomePanel()->isVisible());
}

void DayStatusTest::menuShowsTheLegendBesideThePointer()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    StatusMenu* menu = openMenu(app, 11);
    QVERIFY(menu);
    // The calendar records the pressed cell by the cell's "tag" property, not by the day it shows.
    QCOMPARE(app.window().calendar().pressedCell(), cellOfDay(app, 11)->property("tag").toInt());
    QVERIFY(menu->isVisible());
    QVERIFY(menu->windowFlags() & Qt::Popup);
    QCOMPARE(menu->parentWidget(), &app.window());
    // Placed from the pressed point of the cell (the fixture presses its centre), not from a
    // screen position of the pointer, so that it opens beside the cell on every platform.
    DayCell* cell = cellOfDay(app, 11);
    // Below the legend and the actions, the row of 全天 / 上午 / 下午.
    QCOMPARE(menu->geometry(),
             QRect(cell->mapToGlobal(cell->rect().center()) + QPoint(30, -70), QSize(98, 262)));
    // For each legend entry, the menu's category label copies both the legend's text and its
    // background colour.
    for (int n = 1; n <= LegendCount; ++n) {
        QCOMPARE(menu->categoryLabel(n)->text(), app.window().legendLabel(n)->text());
        QCOMPARE(BackgroundColour(menu->categoryLabel(n)), legendColour(app, n));
    }
    QCOMPARE(menu->findChild<QLabel*>(QStringLiteral("透明标签2"))->text(), QStringLiteral("清空颜色"));
    QCOMPARE(menu->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(), QStringLiteral("填写备注"));
    QVERIFY(menu->findChild<QWidget*>(QStringLiteral("外形框1")));
}

void DayStatusTest::recordOverwriteAndClear()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    // Bound to DayQuery's two placeholders; the stored mydate keeps the slashes while mytime reads
    // back as 2015-03-11 00:00:00.
    const QVariantList day = {EmployeeName, QStringLiteral("2015/03/11")};

    chooseCategory(app, 11, 2);
    // After a choice the menu is either gone or hidden.
    QVERIFY(!app.window().findChild<StatusMenu*>() || !app.window().findChild<StatusMenu*>()->isVisible());
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), legendColour(app, 2));
    QCOMPARE(app.query(DayQuery, day), QStringList{QStringLiteral("2||2015-03-11 00:00:00")});

    // The day's remark stays: only the remark editor changes it.
    app.exec(QStringLiteral("update who set beizhu='note' where mydate='2015/03/11'"));
    // Overwriting a day that has a row keeps that row's remark.
    chooseCategory(app, 11, 6);
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), legendColour(app, 6));
    QCOMPARE(app.query(DayQuery, day), QStringList{QStringLiteral("6|note|2015-03-11 00:00:00")});

    // Category 0 presses the clear label; the cell turns White while the row stays, with status 0.
    chooseCategory(app, 11, 0);
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), White);
    QCOMPARE(app.query(DayQuery, day), QStringList{QStringLiteral("0|note|2015-03-11 00:00:00")});

    // Clearing a day without a record adds one with status 0.
    chooseCategory(app, 12, 0);
    QCOMPARE(app.query(DayQuery, {EmployeeName, QStringLiteral("2015/03/12")}),
             QStringList{QStringLiteral("0||2015-03-12 00:00:00")});
    // None of the writes above raised a message box.
    QVERIFY(app.messageBox.shown.isEmpty());
}

void DayStatusTest::everyCategoryIsStoredAsChosen()
{
    TestApp app;
    QVERIFY(app.start());
    // Two categories sharing a colour, one of them white: the chosen one is still the one stored.
    app.exec(QStringLiteral("update colorset set colors=? where id in (2, 6)"), {0x123456});
    app.exec(QStringLiteral("update colorset set colors=? where id=8"), {0xFFFFFF});
    // Restart so that the window is built from the changed colours.
    QVERIFY(app.restart());
    chooseEmployee(app, EmployeeName);
    // Category n goes on day n. Zero-padded yyyy/MM/dd dates sort as text in day order, so
    // ordering by mydate lists 1 to LegendCount.
    for (int category = 1; category <= LegendCount; ++category)
        chooseCategory(app, category, category);
    QStringList expected;
    for (int category = 1; category <= LegendCount; ++category)
        expected.append(QString::number(category));
    QCOMPARE(
        app.query(QStringLiteral("select myinfo from who where myname=? order by mydate"), {EmployeeName}),
        expected);

    // A second restart shows that the cell colours are rebuilt from the stored rows.
    QVERIFY(app.restart());
    chooseEmployee(app, EmployeeName);
    for (int category = 1; category <= LegendCount; ++category)
        QCOMPARE(BackgroundColour(cellOfDay(app, category)), legendColour(app, category));
}

void DayStatusTest::menuClosesWithoutStoringWhenFocusLeaves()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    StatusMenu* menu = openMenu(app, 11);
    QVERIFY(menu);
    // Tracks the menu, which becomes null if the menu is deleted on closing rather than hidden.
    QPointer<StatusMenu> open = menu;
    // A press outside the menu, on the main window.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(-20, -20));
    // Polled, since the menu may close only once the event loop runs.
    QTRY_VERIFY(!open || !open->isVisible());
    // Dismissing the menu writes no row at all, not even a status 0 one.
    QCOMPARE(app.query(QStringLiteral("select count(*) from who")), QStringList{QStringLiteral("0")});
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), White);
}

void DayStatusTest::nameWithQuote()
{
    TestApp app;
    const QString name = QStringLiteral("O'Brien");
    QVERIFY(app.start());
    // Names are stored as one text separated by CRLF; the quoted name comes first in the list.
    app.exec(QStringLiteral("update namess set namelists=?"), {name + QStringLiteral("\r\n小张\r\n")});
    QVERIFY(app.restart());
    chooseEmployee(app, name);
    QCOMPARE(app.window().windowTitle(), QStringLiteral("Vantrel v9.8 - O'Brien"));
    chooseCategory(app, 11, 4);
    QCOMPARE(app.query(QStringLiteral("select myinfo from who where myname=?"), {name}), QStringList{"4"});
    // Leaving the month and coming back redraws the cells from the store, so the colour proves
    // that the row stored under the quoted name can be read again.
    showMonth(app, QStringLiteral("2015年04月"));
    showMonth(app, QStringLiteral("2015年03月"));
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), legendColour(app, 4));
    QVERIFY(app.messageBox.shown.isEmpty());
}

void DayStatusTest::failedWriteKeepsTheStoredDay()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    chooseCategory(app, 11, 3);
    // Two triggers abort every insert and every update on who with the message "disk full".
    for (const char* event : {"insert", "update"}) {
        app.exec(QStringLiteral(
                     "create trigger refuse_%1 before %1 on who begin select raise(abort, 'disk full'); end")
                     .arg(QLatin1String(event)));
    }

    chooseCategory(app, 11, 5); // overwrite refused
    chooseCategory(app, 12, 5); // new record refused
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), legendColour(app, 3));
    QCOMPARE(BackgroundColour(cellOfDay(app, 12)), White);
    // One box for each refused write, with the database's message in its text.
    QCOMPARE(app.messageBox.shown.size(), 2);
    for (const auto& shown : app.messageBox.shown) {
        QCOMPARE(shown.title, QStringLiteral("提示"));
        QVERIFY(shown.text.contains(QStringLiteral("未保存")));
        QVERIFY(shown.text.contains(QStringLiteral("disk full")));
    }
    // Only the row written before the triggers remains, still with status 3.
    QCOMPARE(app.query(QStringLiteral("select mydate || ':' || myinfo from who")),
             QStringList{"2015/03/11:3"});
}

// Needs the moc include below, because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(DayStatusTest)
#include "DayStatusTest.moc"
