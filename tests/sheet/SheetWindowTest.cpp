// The team sheet on real widgets: opening, selecting, marking by keys and by the status menu,
// undo and redo, failures, and the calendar and the sheet showing each other's changes.

#include "../calendar/CalendarFixture.h"

#include "local/LocalSettings.h"
#include "model/AttendanceBook.h"
#include "roster/EmployeeList.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "stats/ReportPage.h"
#include "stats/StatsWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QJsonValue>
#include <QPushButton>
#include <QScrollBar>
#include <QUndoStack>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString StatusQuery = QStringLiteral(
    "select myname || ' ' || substr(mydate, 9) || ' ' || myinfo from who order by myname, mydate");

const QString SizeQuery = QStringLiteral("select value from options where name='sheet_window'");
const QString SizesGroup = QStringLiteral("windows");
const QString SizeName = QStringLiteral("sheet_window");

// Closes the sheet and lets it be deleted, as the event loop would.
void closeSheet(SheetWindow* sheet)
{
    sheet->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts with the roster 甲 乙 甲 丙 (a repeated name) and the main window showing March 2015.
bool startWithRoster(TestApp& app)
{
    if (!app.start())
        return false;
    app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n甲\r\n丙\r\n")});
    app.window().book()->load(nullptr);
    return true;
}

SheetWindow* openSheet(TestApp& app)
{
    UnlockMainWindow(app.window());
    app.tasks.runPending();
    app.window().findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
    return app.window().findChild<SheetWindow*>();
}

void click(SheetWindow* sheet, const SheetCell& cell, Qt::KeyboardModifiers modifiers = {},
           Qt::MouseButton button = Qt::LeftButton)
{
    SheetView* view = sheet->view();
    QTest::mouseClick(view->viewport(), button, modifiers, view->cellRect(cell).center());
}

void key(SheetWindow* sheet, int keyCode, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(sheet->view(), Qt::Key(keyCode), modifiers);
}

// The statistics page as written once the posted events (its paint, then the page) are handled.
QByteArray reportBytes(const TestApp& app)
{
    QCoreApplication::sendPostedEvents();
    QFile file(app.dataFolder() + ReportFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The open status menu (a closed one lingers until deleted).
StatusMenu* shownMenu(TestApp& app)
{
    for (StatusMenu* menu : app.window().findChildren<StatusMenu*>()) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace

class SheetWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensAfterLoginOnTheShownMonth();
    void selectingCells_data();
    void selectingCells();
    void keysMarkClearAndAnnotate();
    void menuMarksOnlyWorkdays();
    void workdaysOptionRulesKeysAndMenu();
    void remarkOnEverySelectedDay();
    void undoAndRedoAreTransactions();
    void failedActionStoresNothing();
    void calendarAndSheetFollowEachOther();
    void holidaysShowInCalendarAndSheet();
    void remembersItsSize();
    void footerStaysWhileScrolling();
    void departmentsAndJoining();
};

// The sheet shows one department or all, and only the people listed in the month shown.
void SheetWindowTest::departmentsAndJoining()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    AttendanceBook& book = *app.window().book();
    Employees employees;
    for (Employee employee : book.employees()) {
        if (employee.name == QStringLiteral("小张") ||
            std::any_of(employees.cbegin(), employees.cend(),
                        [&](const Employee& e) { return e.name == employee.name; }))
            continue; // the list is 甲 乙 丙 alone
        if (employee.name != QStringLiteral("乙"))
            employee.department = QStringLiteral("财务");
        employees.append(employee);
    }
    QString error;
    QVERIFY2(book.changeEmployees(book.employees(), employees, nullptr, &error), qPrintable(error));
    QComboBox* departments = sheet->departmentList();
    QCOMPARE(departments->count(), 2);
    QCOMPARE(departments->itemText(0), QStringLiteral("全部部门"));
    QCOMPARE(sheet->month().employees(), (QStringList{"甲", "乙", "丙"}));
    departments->setCurrentIndex(1);
    QCOMPARE(sheet->month().employees(), (QStringList{"甲", "丙"}));
    departments->setCurrentIndex(0);

    // 乙 joins in April and 丙 left in February: March lists 甲 alone.
    employees = book.employees();
    for (Employee& employee : employees) {
        if (employee.name == QStringLiteral("乙"))
            employee.hired = QDate(2015, 4, 1);
        if (employee.name == QStringLiteral("丙"))
            employee.left = QDate(2015, 2, 20);
    }
    QVERIFY2(book.changeEmployees(book.employees(), employees, nullptr, &error), qPrintable(error));
    QCOMPARE(sheet->monthList()->currentText(), QStringLiteral("2015年03月"));
    QCOMPARE(sheet->month().employees(), QStringList{"甲"});
    closeSheet(sheet);
}

void SheetWindowTest::opensAfterLoginOnTheShownMonth()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    auto* action = app.window().findChild<QAction*>(QStringLiteral("actionTeamSheet"));
    QVERIFY(action);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QVERIFY(!action->isEnabled());
    MainWindow& window = app.window();
    QVERIFY(
        !OpenTeamSheet(*window.book(), window.localSettings(), window.session(), window.places(), &window));
    QVERIFY(!app.window().findChild<SheetWindow*>());

    showMonth(app, QStringLiteral("2016年02月"));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet && sheet->isVisible());
    QVERIFY(action->isEnabled());
    QCOMPARE(sheet->windowTitle(), QStringLiteral("全员考勤表"));
    QVERIFY(sheet->isMaximized());
    QCOMPARE(sheet->monthList()->currentText(), QStringLiteral("2016年02月"));
    QCOMPARE(sheet->month().employees(), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(sheet->month().days(), 29);

    // Stepping works as in the main window; a second request brings the same window forward.
    emit sheet->spinner()->stepped(-1);
    QCOMPARE(sheet->month().first(), QDate(2016, 3, 1));
    action->trigger();
    QCOMPARE(app.window().findChildren<SheetWindow*>().size(), 1);
}

void SheetWindowTest::selectingCells_data()
{
    QTest::addColumn<int>("gesture");
    QTest::addColumn<int>("selected");
    // Cells: rows 甲 乙 丙, days of March 2015 (31).
    QTest::newRow("click") << 0 << 1;
    QTest::newRow("shift click spans a rectangle") << 1 << 2 * 4;
    QTest::newRow("ctrl click adds and removes") << 2 << 2;
    QTest::newRow("drag") << 3 << 3 * 3;
    QTest::newRow("name selects the row") << 4 << 31;
    QTest::newRow("day header selects the column") << 5 << 3;
    QTest::newRow("ctrl+a") << 6 << 93;
}

void SheetWindowTest::selectingCells()
{
    QFETCH(int, gesture);
    QFETCH(int, selected);
    TestApp app;
    QVERIFY(startWithRoster(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    SheetView* view = sheet->view();
    QWidget* viewport = view->viewport();
    click(sheet, {0, 1});
    switch (gesture) {
    case 1:
        click(sheet, {1, 4}, Qt::ShiftModifier);
        break;
    case 2:
        click(sheet, {2, 9}, Qt::ControlModifier);
        click(sheet, {2, 10}, Qt::ControlModifier);
        click(sheet, {2, 10}, Qt::ControlModifier);
        break;
    case 3: {
        QTest::mousePress(viewport, Qt::LeftButton, {}, view->cellRect({0, 3}).center());
        QMouseEvent move(QEvent::MouseMove, view->cellRect({2, 5}).center(),
                         viewport->mapToGlobal(view->cellRect({2, 5}).center()), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, view->cellRect({2, 5}).center());
        break;
    }
    case 4:
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, view->cellRect({1, 0}).center().y()));
        break;
    case 5:
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(view->cellRect({0, 6}).center().x(), 5));
        break;
    case 6:
        key(sheet, Qt::Key_A, Qt::ControlModifier);
        break;
    }
    QCOMPARE(view->selection().count(), selected);
}

void SheetWindowTest::keysMarkClearAndAnnotate()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    click(sheet, {0, 1});
    click(sheet, {1, 2}, Qt::ShiftModifier);
    key(sheet, Qt::Key_3);
    QCOMPARE(app.query(StatusQuery), (QStringList{"乙 02 3", "乙 03 3", "甲 02 3", "甲 03 3"}));
    QCOMPARE(sheet->month().rowHalves(0)[2], 4);
    QCOMPARE(sheet->month().dayHalves(3, 1), 4);

    click(sheet, {0, 2});
    key(sheet, Qt::Key_Delete);
    QCOMPARE(app.query(StatusQuery), (QStringList{"乙 02 3", "乙 03 3", "甲 02 3", "甲 03 0"}));

    app.inputBox.setNextAnswer(QStringLiteral("外出培训"));
    key(sheet, Qt::Key_F2);
    QCOMPARE(app.inputBox.requests.last().title, QStringLiteral("输入备注"));
    QCOMPARE(app.query(QStringLiteral("select beizhu from who where myname='甲' and mydate='2015/03/03'")),
             QStringList{"外出培训"});
    QCOMPARE(sheet->month().at(0, 2).remark, QStringLiteral("外出培训"));
    QCOMPARE(sheet->undoStack()->count(), 3);
}

void SheetWindowTest::menuMarksOnlyWorkdays()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    // 1..9 March 2015: Sunday 1st, Saturday 7th and Sunday 8th are the weekend.
    click(sheet, {0, 0});
    click(sheet, {0, 8}, Qt::ShiftModifier);
    click(sheet, {0, 4}, {}, Qt::RightButton); // inside the selection: it stays
    StatusMenu* menu = shownMenu(app);
    QVERIFY(menu);
    menu->findChild<QCheckBox*>(QStringLiteral("只标记工作日"))->setChecked(true);
    QTest::mouseClick(menu->categoryLabel(2), Qt::LeftButton);
    QCOMPARE(app.query(QStringLiteral("select substr(mydate, 9) from who where myinfo='2' order by mydate")),
             (QStringList{"02", "03", "04", "05", "06", "09"}));

    // Enter opens the menu for the selection too.
    key(sheet, Qt::Key_Return);
    menu = shownMenu(app);
    QVERIFY(menu);
    QTest::mouseClick(menu->clearLabel(), Qt::LeftButton);
    QCOMPARE(app.query(QStringLiteral("select count(*) from who where myinfo='0'")), QStringList{"9"});
}

// 只标记工作日 is the sheet's own option, ticked at first and remembered: the keys and the menu
// follow it, and unticked, a selection holding days off asks once. March 2015 has 22 workdays.
void SheetWindowTest::workdaysOptionRulesKeysAndMenu()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values "
                            "('乙', '2015/03/01', '5', '', '2015-03-01 00:00:00')")); // a Sunday
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    QCheckBox* option = sheet->workdaysOption();
    QVERIFY(option->isVisible() && option->isChecked());
    const QString marked = QStringLiteral("select count(*) from who where myinfo=?");

    const struct {
        bool ticked;
        std::optional<platform::Answer> answer; // none: no question is expected
        int markedDays;
    } cases[] = {
        {true, std::nullopt, 66},
        {false, platform::Answer::No, 66},
        {false, platform::Answer::Yes, 93},
    };
    for (const auto& c : cases) {
        option->setChecked(c.ticked);
        const qsizetype asked = app.messageBox.shown.size();
        if (c.answer)
            app.messageBox.setNextAnswer(*c.answer);
        key(sheet, Qt::Key_A, Qt::ControlModifier);
        key(sheet, Qt::Key_2);
        QCOMPARE(app.messageBox.shown.size(), asked + (c.answer ? 1 : 0));
        QCOMPARE(app.query(marked, {"2"}), QStringList{QString::number(c.markedDays)});
        key(sheet, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.query(marked, {"2"}), QStringList{"0"});
    }
    // A selection of workdays alone asks nothing.
    click(sheet, {0, 1}); // Monday the 2nd
    key(sheet, Qt::Key_3);
    QCOMPARE(app.query(marked, {"3"}), QStringList{"1"});
    QCOMPARE(app.messageBox.shown.size(), 2);

    // The menu shows the option and changes it; clearing takes every selected day.
    option->setChecked(false);
    click(sheet, {1, 0});
    click(sheet, {1, 8}, Qt::ShiftModifier);
    click(sheet, {1, 4}, {}, Qt::RightButton);
    StatusMenu* menu = shownMenu(app);
    QVERIFY(menu);
    QCheckBox* menuOption = menu->findChild<QCheckBox*>(QStringLiteral("只标记工作日"));
    QVERIFY(!menuOption->isChecked());
    menuOption->setChecked(true);
    QVERIFY(option->isChecked());
    QTest::mouseClick(menu->categoryLabel(4), Qt::LeftButton);
    QCOMPARE(app.query(marked, {"4"}), QStringList{"6"});
    key(sheet, Qt::Key_Delete);
    QCOMPARE(app.query(marked, {"4"}), QStringList{"0"});
    QCOMPARE(app.query(marked, {"5"}), QStringList{"0"}); // the Sunday too

    // Remembered for the next opening.
    option->setChecked(false);
    closeSheet(sheet);
    sheet = openSheet(app);
    QVERIFY(sheet && !sheet->workdaysOption()->isChecked());
    // Kept in this PC's settings, not in the book the PCs of a server share.
    QCOMPARE(LocalSettings(app.paths().configFolder)
                 .value(QStringLiteral("options"), QStringLiteral("sheet_workdays_only")),
             QJsonValue(false));
    QCOMPARE(app.query(QStringLiteral("select count(*) from options where name='sheet_workdays_only'")),
             QStringList{"0"});
}

// F2 on a selection writes one remark on every selected day, as one step of the history, after
// asking when some day holds another remark.
void SheetWindowTest::remarkOnEverySelectedDay()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values "
                            "('乙', '2015/03/03', '1', '病假条', '2015-03-03 00:00:00')"));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    click(sheet, {0, 1});
    click(sheet, {1, 2}, Qt::ShiftModifier); // 甲 and 乙, the 2nd and the 3rd
    const QString remarks = QStringLiteral("select myname || substr(mydate, 9) || beizhu from who "
                                           "where beizhu <> '' order by myname, mydate");

    app.inputBox.setNextAnswer(QStringLiteral("出差"));
    app.messageBox.setNextAnswer(platform::Answer::No);
    key(sheet, Qt::Key_F2);
    QCOMPARE(app.inputBox.requests.last().title, QStringLiteral("输入备注（所选 4 天）"));
    QVERIFY(app.inputBox.requests.last().initialText.isEmpty()); // the days' remarks differ
    QVERIFY(app.messageBox.shown.last().text.contains(QStringLiteral("有 1 天已有不同的备注")));
    QCOMPARE(app.query(remarks), QStringList{"乙03病假条"});
    QCOMPARE(sheet->undoStack()->count(), 0);

    app.inputBox.setNextAnswer(QStringLiteral("出差"));
    app.messageBox.setNextAnswer(platform::Answer::Yes);
    key(sheet, Qt::Key_F2);
    QCOMPARE(app.query(remarks), (QStringList{"乙02出差", "乙03出差", "甲02出差", "甲03出差"}));
    QCOMPARE(sheet->undoStack()->count(), 1);
    // The same remark again is offered and asks nothing.
    const qsizetype asked = app.messageBox.shown.size();
    app.inputBox.setNextAnswer(QStringLiteral("出差"));
    key(sheet, Qt::Key_F2);
    QCOMPARE(app.inputBox.requests.last().initialText, QStringLiteral("出差"));
    QCOMPARE(app.messageBox.shown.size(), asked);

    key(sheet, Qt::Key_Z, Qt::ControlModifier);
    key(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(app.query(remarks), QStringList{"乙03病假条"});
}

void SheetWindowTest::undoAndRedoAreTransactions()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values "
                            "('乙', '2015/03/05', '7', '早退', '2015-03-05 00:00:00')"));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    sheet->workdaysOption()->setChecked(false);
    app.messageBox.setNextAnswer(platform::Answer::Yes); // the weekends too
    key(sheet, Qt::Key_A, Qt::ControlModifier);
    key(sheet, Qt::Key_1);
    QCOMPARE(app.query(QStringLiteral("select count(*) from who where myinfo='1'")), QStringList{"93"});

    key(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(app.query(QStringLiteral("select count(*) from who where myinfo='1'")), QStringList{"0"});
    QCOMPARE(app.query(QStringLiteral(
                 "select myinfo || beizhu from who where myname='乙' and mydate='2015/03/05'")),
             QStringList{"7早退"});
    QCOMPARE(sheet->month().rowHalves(1)[6], 2);

    key(sheet, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(app.query(QStringLiteral("select count(*) from who where myinfo='1'")), QStringList{"93"});

    // An undo the database refuses changes nothing and keeps its place in the history.
    app.exec(QStringLiteral("create trigger refuse before update on who when new.mydate = '2015/03/31' "
                            "begin select raise(abort, 'disk full'); end"));
    key(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(app.query(QStringLiteral("select count(*) from who where myinfo='1'")), QStringList{"93"});
    QCOMPARE(sheet->undoStack()->index(), 1);
    QVERIFY(app.messageBox.shown.last().text.contains(QStringLiteral("未保存")));
    app.exec(QStringLiteral("drop trigger refuse"));
    key(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(app.query(QStringLiteral("select count(*) from who where myinfo='1'")), QStringList{"0"});
}

void SheetWindowTest::failedActionStoresNothing()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    app.exec(QStringLiteral("create trigger refuse before insert on who when new.myname = '丙' "
                            "begin select raise(abort, 'disk full'); end"));
    QTest::mouseClick(sheet->view()->viewport(), Qt::LeftButton, {},
                      QPoint(sheet->view()->cellRect({0, 10}).center().x(), 5)); // the 11th, all employees
    key(sheet, Qt::Key_4);
    QCOMPARE(app.query(StatusQuery), QStringList());
    QCOMPARE(app.messageBox.shown.size(), 1);
    QVERIFY(app.messageBox.shown.last().text.contains(QStringLiteral("disk full")));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(sheet->month().at(row, 10).category, 0);
    QCOMPARE(sheet->undoStack()->count(), 0);
}

void SheetWindowTest::calendarAndSheetFollowEachOther()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    chooseEmployee(app, QStringLiteral("乙"));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);

    click(sheet, {1, 10});
    key(sheet, Qt::Key_5);
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), legendColour(app, 5));

    chooseCategory(app, 12, 6);
    QCOMPARE(sheet->month().at(1, 11).category, 6);

    // Undo in the sheet reaches the calendar as well.
    key(sheet, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), White);

    // An open statistics window runs its report again.
    app.window().statsButton()->click();
    QVERIFY(app.window().findChild<StatsWindow*>());
    const QByteArray before = reportBytes(app);
    QVERIFY(!before.isEmpty());
    key(sheet, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(reportBytes(app) != before);
}

void SheetWindowTest::holidaysShowInCalendarAndSheet()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    chooseEmployee(app, QStringLiteral("甲"));
    chooseCategory(app, 10, 2);
    QString error;
    AttendanceBook& book = *app.window().book();
    const QList<Holiday> rows = {{QDate(2015, 3, 10), HolidayKind::DayOff, QStringLiteral("公司庆典")},
                                 {QDate(2015, 3, 14), HolidayKind::WorkingDay, QStringLiteral("补班")}};
    QVERIFY2(book.storeHolidays(rows, &error), qPrintable(error));

    // The number turns red, the background keeps the category's colour, the name is the tool tip.
    DayCell* holiday = cellOfDay(app, 10);
    QCOMPARE(BackgroundColour(holiday), legendColour(app, 2));
    QVERIFY(holiday->palette().color(QPalette::WindowText) !=
            cellOfDay(app, 11)->palette().color(QPalette::WindowText));
    QCOMPARE(holiday->toolTip(), QStringLiteral("公司庆典"));
    QCOMPARE(cellOfDay(app, 14)->palette().color(QPalette::WindowText),
             cellOfDay(app, 11)->palette().color(QPalette::WindowText));
    QCOMPARE(cellOfDay(app, 15)->palette().color(QPalette::WindowText),
             holiday->palette().color(QPalette::WindowText));

    // In the sheet, "workdays only" skips the holiday and the Sunday but marks the working Saturday.
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    click(sheet, {2, 9});
    click(sheet, {2, 14}, Qt::ShiftModifier);
    sheet->markSelection(1, true);
    QCOMPARE(app.query(QStringLiteral("select substr(mydate, 9) from who where myname='丙' order by mydate")),
             (QStringList{"11", "12", "13", "14"}));
}

void SheetWindowTest::remembersItsSize()
{
    TestApp app;
    QVERIFY(startWithRoster(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet && sheet->isMaximized());
    sheet->showNormal();
    const QSize size = sheet->minimumSizeHint() + QSize(50, 40);
    sheet->resize(size);
    closeSheet(sheet);
    // Kept in this PC's settings, not in the book the PCs of a server share.
    QVERIFY(LocalSettings(app.paths().configFolder).value(SizesGroup, SizeName).isString());
    QCOMPARE(app.query(SizeQuery).size(), 0);

    sheet = openSheet(app);
    QVERIFY(sheet);
    QVERIFY(!sheet->isMaximized());
    QCOMPARE(sheet->size(), size);
    closeSheet(sheet);

    // A kept size that cannot be read opens the sheet maximised, as the first time.
    QString error;
    QVERIFY2(
        app.window().localSettings().setValue(SizesGroup, SizeName, QStringLiteral("not a window"), &error),
        qPrintable(error));
    sheet = openSheet(app);
    QVERIFY(sheet && sheet->isMaximized());
}

void SheetWindowTest::footerStaysWhileScrolling()
{
    TestApp app;
    QVERIFY(app.start());
    QStringList roster;
    for (int i = 1; i <= 60; ++i)
        roster.append(QStringLiteral("员工%1").arg(i));
    app.exec(QStringLiteral("update namess set namelists=?"), {roster.join(QStringLiteral("\r\n"))});
    app.window().book()->load(nullptr);
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    sheet->showNormal();
    sheet->resize(sheet->minimumSizeHint());
    QApplication::processEvents();
    SheetView* view = sheet->view();
    const SheetLayout& layout = view->layout();
    const int viewHeight = view->viewport()->height();
    QCOMPARE(layout.footerTop(), viewHeight - SheetLayout::FooterRows * SheetLayout::RowHeight);

    // Category 3 on the 2nd for two employees shows as 2 in the footer's third row, wherever the
    // grid is scrolled; the rows scroll under it.
    click(sheet, {0, 1});
    click(sheet, {1, 1}, Qt::ShiftModifier);
    key(sheet, Qt::Key_3);
    const QPoint footerCell(view->cellRect({0, 1}).center().x(),
                            layout.footerTop() + 2 * SheetLayout::RowHeight + 5);
    for (const int scrolled : {0, view->verticalScrollBar()->maximum()}) {
        view->verticalScrollBar()->setValue(scrolled);
        const SheetLayout::Hit hit = layout.hitTest(footerCell, {0, scrolled});
        QCOMPARE(int(hit.part), int(SheetLayout::Part::FooterDay));
        QCOMPARE(hit.row, 2);
        QCOMPARE(hit.column, 1);
        QCOMPARE(sheet->month().dayHalves(hit.row + 1, hit.column), 4);
        const SheetLayout::Hit above =
            layout.hitTest(footerCell - QPoint(0, SheetLayout::RowHeight * 3), {0, scrolled});
        QCOMPARE(int(above.part), int(SheetLayout::Part::Day));
        // Drawn there too: a footer cell without a count (Tuesday the 3rd) shows the footer's ground.
        const QImage shown = view->viewport()->grab().toImage();
        const QPoint blank(view->cellRect({0, 2}).left() + 5,
                           layout.footerTop() + 4 * SheetLayout::RowHeight + 5);
        QCOMPARE(shown.pixelColor(blank), QColor(0xf0, 0xf0, 0xf0));
        QCOMPARE(shown.pixelColor(blank - QPoint(0, 5 * SheetLayout::RowHeight)), QColor(Qt::white));
    }
    // The last employee scrolls into view above the footer.
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    QVERIFY(view->cellRect({59, 0}).bottom() < layout.footerTop());
    QVERIFY(view->cellRect({59, 0}).top() >= SheetLayout::HeaderHeight);
}

QTEST_MAIN(SheetWindowTest)
#include "SheetWindowTest.moc"
