// The history windows on real widgets: a day's 修改记录 from the calendar's and the team sheet's
// right click, 恢复为此值 as an undoable and recorded step; 查看 → 修改记录 filtered, exported to
// CSV and XLSX (read back independently) and 清除旧记录 for a session that may administer.

#include "app/Controls.h"
#include "app/ProductConstants.h"
#include "calendar/MonthCalendar.h"
#include "calendar/StatusMenu.h"
#include "history/DayHistoryWindow.h"
#include "history/HistoryWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "support/ExportReader.h"
#include "support/TestApp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString Zhang = QStringLiteral("张三");
const QString Li = QStringLiteral("李四");
// The date is built fixed so that every test addresses the same day cell, sheet column and history
// rows.
const QDate Day(2015, 3, 10); // in the month the test clock shows

// Starts the app, logs the session in and appends Zhang and Li to whatever list the book already
// holds. It returns false if the start fails or changeEmployees refuses, so each test's QVERIFY
// stops on either failure.
bool startWithStaff(TestApp& app)
{
    if (!app.start())
        return false;
    app.window().session().logIn();
    AttendanceBook& book = *app.window().book();
    Employees staff = book.employees();
    for (const QString& name : {Zhang, Li}) {
        Employee employee;
        employee.name = name;
        staff.append(employee);
    }
    // The book's current list goes in as the old value beside the extended one, so adding the
    // staff becomes one recorded change.
    return book.changeEmployees(book.employees(), staff, nullptr, nullptr);
}

// Returns the first visible child of the given type, in findChildren order, or null. Hidden
// windows of that type are skipped.
template <class Window> Window* shown(MainWindow& window)
{
    for (Window* found : window.findChildren<Window*>()) {
        if (found->isVisible())
            return found;
    }
    return nullptr;
}

// The readDay result is ignored, so a failed read returns the statusText of a default DayValue.
QString statusOf(AttendanceBook& book)
{
    DayValue value;
    book.readDay(Zhang, Day, &value, nullptr);
    return value.statusText;
}

} // namespace

class HistoryWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    // Two setDays writes on one day give two history rows. The later write is row 0, as its column
    // 4 carries the note.
    void calendarRightClickOpensTheDayAndRestores()
    {
        TestApp app;
        QVERIFY(startWithStaff(app));
        MainWindow& window = app.window();
        AttendanceBook& book = *window.book();
        QVERIFY(book.setDays({{Zhang, Day, 3, std::nullopt}}, nullptr));
        QVERIFY(book.setDays({{Zhang, Day, 5, QStringLiteral("加班")}}, nullptr));

        MonthCalendar& calendar = window.calendar();
        calendar.chooseEmployee(Zhang);
        int cell = 0;
        // Scans cells 1 to DayCellCount for the one showing Day and stops at the first match. If
        // the day is not on the page, cell stays 0 and the QVERIFY below fails.
        for (int n = 1; n <= DayCellCount && !cell; ++n) {
            if (calendar.dateOfCell(n) == Day)
                cell = n;
        }
        QVERIFY(cell > 0);
        QTest::mouseClick(calendar.cell(cell), Qt::RightButton);
        auto* menu = window.findChild<QMenu*>(QStringLiteral("dayMenu"));
        QVERIFY(menu);
        menu->findChild<QAction*>(QStringLiteral("actionDayHistory"))->trigger();
        DayHistoryWindow* history = shown<DayHistoryWindow>(window);
        QVERIFY(history);
        QCOMPARE(history->table()->rowCount(), 2);
        QVERIFY(history->table()->item(0, 4)->text().contains(QStringLiteral("加班")));
        // With no row selected there is nothing to restore, so the button starts disabled.
        QVERIFY(!history->restoreButton()->isEnabled());

        // The older row's value back: stored, recorded, undoable from the main window.
        history->table()->selectRow(1);
        QVERIFY(history->restoreButton()->isEnabled());
        QTest::mouseClick(history->restoreButton(), Qt::LeftButton);
        // Restoring row 1 writes its value 3 back. The row count rises to 3 because the restore is
        // recorded like any other write.
        QCOMPARE(statusOf(book), QStringLiteral("3"));
        QCOMPARE(history->table()->rowCount(), 3);
        QVERIFY(window.undoStack()->canUndo());
        // Undo returns the status to 5 and adds a fourth row, so the undo is recorded as well.
        window.undoStack()->undo();
        QCOMPARE(statusOf(book), QStringLiteral("5"));
        QCOMPARE(history->table()->rowCount(), 4);
    }

    // Li has a single write on Day, so the day window opened from the sheet must show exactly one
    // row.
    void teamSheetMenuOffersTheDayHistory()
    {
        TestApp app;
        QVERIFY(startWithStaff(app));
        MainWindow& window = app.window();
        QVERIFY(window.book()->setDays({{Li, Day, 2, std::nullopt}}, nullptr));
        window.findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
        SheetWindow* sheet = shown<SheetWindow>(window);
        QVERIFY(sheet);
        // The sheet row is Li's index in the month's employee list. The column is Day's offset
        // from the month's first day; if the month starts on 2015-03-01, that offset is 9.
        const int row = int(sheet->month().employees().indexOf(Li));
        QVERIFY(row >= 0);
        sheet->view()->goToCell({row, int(sheet->month().first().daysTo(Day))});
        // Emitting menuRequested directly opens the status menu for the cell selected by goToCell,
        // with no real right click.
        emit sheet->view()->menuRequested(QPoint(10, 10));
        StatusMenu* menu = window.findChild<StatusMenu*>();
        QVERIFY(menu);
        QTest::mouseClick(menu->findChild<QWidget*>(QStringLiteral("historyItem")), Qt::LeftButton);
        // The day window is looked up under the sheet window, not under the main window.
        DayHistoryWindow* history = sheet->findChild<DayHistoryWindow*>();
        QVERIFY(history);
        QCOMPARE(history->employee(), Li);
        QCOMPARE(history->day(), Day);
        QCOMPARE(history->table()->rowCount(), 1);
    }

    void wholeHistoryFiltersAndExports()
    {
        TestApp app;
        QVERIFY(startWithStaff(app));
        MainWindow& window = app.window();
        AttendanceBook& book = *window.book();
        // One call writes both employees. Li's note begins with an equals sign, and the CSV check
        // below expects it read back as that text in column 6.
        QVERIFY(book.setDays({{Zhang, Day, 3, std::nullopt}, {Li, Day, 2, QStringLiteral("=1+1")}}, nullptr));
        window.findChild<QAction*>(QStringLiteral("actionHistory"))->trigger();
        HistoryWindow* history = shown<HistoryWindow>(window);
        QVERIFY(history);
        // The unfiltered count is taken before any filter is set, because the XLSX export is later
        // compared against it.
        const int all = history->table()->rowCount();
        QVERIFY(all >= 4); // two employees and two days

        history->employeeBox()->setCurrentIndex(history->employeeBox()->findData(Li));
        QCOMPARE(history->table()->rowCount(), 2); // Li added, Li's day
        history->kindBox()->setCurrentIndex(history->kindBox()->findData(HistoryKinds::Day));
        QCOMPARE(history->table()->rowCount(), 1);
        QCOMPARE(history->table()->item(0, 4)->text(), QStringLiteral("李四 2015-03-10"));

        const QString csv = app.root() + QStringLiteral("/history.csv");
        app.fileDialog.nextPath = csv;
        // exportRows(false) writes CSV to the path the test file dialog hands out. Passing true
        // writes XLSX instead.
        QVERIFY(history->exportRows(false));
        QString error;
        const QJsonDocument read = ReadCsvBack(csv, &error);
        QVERIFY2(!read.isNull(), qPrintable(error));
        const QJsonArray rows = read.object().value(QStringLiteral("rows")).toArray();
        // Two rows means a header plus the one filtered row, so the CSV export follows the current
        // filters.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).toArray().at(0).toString(), QStringLiteral("时间"));
        QCOMPARE(rows.at(1).toArray().at(4).toString(), QStringLiteral("李四 2015-03-10"));
        QVERIFY(rows.at(1).toArray().at(6).toString().contains(QStringLiteral("备注：=1+1")));

        // Index 0 of both boxes must be the unfiltered choice, since the XLSX below is expected to
        // hold every row.
        history->employeeBox()->setCurrentIndex(0);
        history->kindBox()->setCurrentIndex(0);
        const QString xlsx = app.root() + QStringLiteral("/history.xlsx");
        app.fileDialog.nextPath = xlsx;
        QVERIFY(history->exportRows(true));
        // A separate Python process reads the workbook with openpyxl. values_only yields plain
        // cell values row by row, header included.
        const QJsonDocument sheet =
            RunPythonReader(QStringLiteral("import json, sys, openpyxl\n"
                                           "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                                           "print(json.dumps([[c for c in row] for row in "
                                           "book.worksheets[0].iter_rows(values_only=True)]))\n"),
                            {xlsx}, &error);
        QVERIFY2(sheet.isArray(), qPrintable(error));
        // The sheet holds every unfiltered row plus one header row.
        QCOMPARE(sheet.array().size(), all + 1);
        QCOMPARE(sheet.array().at(0).toArray().at(1).toString(), QStringLiteral("账户"));
    }

    void purgeAsksAndRecordsItself()
    {
        TestApp app;
        QVERIFY(startWithStaff(app));
        MainWindow& window = app.window();
        // The row is inserted straight into the table with an old timestamp and an account no
        // other row uses. That lets the count queries below isolate it.
        app.exec(
            QStringLiteral("INSERT INTO history (at, account, kind, tbl, row_key) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("2001-01-01T00:00:00.000Z"), QStringLiteral("旧账户"), HistoryKinds::Day,
             QStringLiteral("who"), QStringLiteral("x")});
        window.findChild<QAction*>(QStringLiteral("actionHistory"))->trigger();
        HistoryWindow* history = shown<HistoryWindow>(window);
        QVERIFY(history && history->purgeButton()->isEnabled());

        // A non-numeric answer makes purgeOldRows return false.
        app.inputBox.setNextAnswer(QStringLiteral("零"));
        QVERIFY(!history->purgeOldRows());
        app.inputBox.setNextAnswer(QStringLiteral("5"));
        app.messageBox.setNextAnswer(platform::Answer::No);
        QVERIFY(!history->purgeOldRows());
        // The declined confirmation leaves the old row in place.
        QCOMPARE(app.query(QStringLiteral("SELECT count(*) FROM history WHERE account = ?"),
                           {QStringLiteral("旧账户")}),
                 QStringList{QStringLiteral("1")});
        app.inputBox.setNextAnswer(QStringLiteral("5"));
        // The second try with 5 has no No queued for the confirmation, and it succeeds.
        QVERIFY(history->purgeOldRows());
        QCOMPARE(app.query(QStringLiteral("SELECT count(*) FROM history WHERE account = ?"),
                           {QStringLiteral("旧账户")}),
                 QStringList{QStringLiteral("0")});
        // The purge writes its own Purge-kind row. Its old_value is 1, matching the single
        // inserted row that was removed.
        QCOMPARE(
            app.query(QStringLiteral("SELECT old_value FROM history WHERE kind = ?"), {HistoryKinds::Purge}),
            QStringList{QStringLiteral("1")});

        // A session that may not administer is offered no purge.
        Session visitor;
        // A default Session that never logged in, with no parent window.
        HistoryWindow other(*window.book(), visitor, app.root(), nullptr);
        QVERIFY(!other.purgeButton()->isEnabled());
        // Even when called directly, purgeOldRows returns false for this session.
        QVERIFY(!other.purgeOldRows());
    }
};

QTEST_MAIN(HistoryWindowsTest)
#include "HistoryWindowsTest.moc"
