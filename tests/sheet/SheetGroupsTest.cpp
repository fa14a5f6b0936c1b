// The team sheet grouped by department on real widgets: the order of the lines, the subtotal lines'
// values as days are marked, the subtotal lines taking no selection, marking or keys, and the
// printed sheet carrying the same groups.

#include "../calendar/CalendarFixture.h"

#include "model/AttendanceBook.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "support/ExportReader.h"

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QUndoStack>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The list 甲 乙 丙 丁: 甲 and 丁 in 财务, 丙 in 销售, 乙 without a department.
const QStringList ListOrder = {"甲", "乙", "丙", "丁"};
const QStringList GroupedLines = {"甲", "丁", "小计（财务）", "丙", "小计（销售）", "乙", "小计（未分部门）"};

bool startWithDepartments(TestApp& app)
{
    if (!app.start())
        return false;
    app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n丙\r\n丁\r\n")});
    AttendanceBook& book = *app.window().book();
    book.load(nullptr);
    Employees employees;
    for (Employee employee : book.employees()) {
        if (!ListOrder.contains(employee.name))
            continue;
        employee.department = employee.name == QStringLiteral("乙")   ? QString()
                              : employee.name == QStringLiteral("丙") ? QStringLiteral("销售")
                                                                      : QStringLiteral("财务");
        employees.append(employee);
    }
    QString error;
    // March 2015: 甲 and 丁 category 1 on the 2nd, 丁 category 3 on the 3rd, 丙 category 2 on the 2nd.
    const QVector<DayChange> days = {{"甲", QDate(2015, 3, 2), 1, std::nullopt},
                                     {"丁", QDate(2015, 3, 2), 1, std::nullopt},
                                     {"丁", QDate(2015, 3, 3), 3, std::nullopt},
                                     {"丙", QDate(2015, 3, 2), 2, std::nullopt}};
    return book.changeEmployees(book.employees(), employees, nullptr, &error) && book.setDays(days, &error);
}

SheetWindow* openSheet(TestApp& app)
{
    UnlockMainWindow(app.window());
    app.tasks.runPending();
    app.window().findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
    auto* sheet = app.window().findChild<SheetWindow*>();
    if (sheet) {
        // Tall enough for every line above the footer, whatever the screen.
        sheet->setWindowState(Qt::WindowNoState);
        sheet->resize(1200, 800);
        QCoreApplication::processEvents();
    }
    return sheet;
}

// What each line shows in the name column.
QStringList lineCaptions(const SheetWindow* sheet)
{
    const SheetLines& lines = sheet->view()->lines();
    QStringList captions;
    for (int line = 0; line < lines.count(); ++line)
        captions.append(lines.subtotalAt(line) ? lines.subtotalAt(line)->title
                                               : sheet->month().employees().at(lines.rowAt(line)));
    return captions;
}

const SheetSubtotal& subtotalNamed(const SheetWindow* sheet, const QString& title)
{
    const QVector<SheetSubtotal>& subtotals = sheet->view()->lines().subtotals();
    return *std::find_if(subtotals.cbegin(), subtotals.cend(),
                         [&](const SheetSubtotal& subtotal) { return subtotal.title == title; });
}

// The viewport centre of a day on a line (subtotal lines included).
QPoint pointOnLine(const SheetWindow* sheet, int line, int day)
{
    const SheetView* view = sheet->view();
    const SheetLayout& layout = view->layout();
    return QPoint(layout.dayX(day) + SheetLayout::DayWidth / 2,
                  layout.rowY(line) + SheetLayout::RowHeight / 2) -
           QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
}

void clickCell(SheetWindow* sheet, const QString& employee, int day, Qt::KeyboardModifiers modifiers = {})
{
    const SheetCell cell{sheet->month().rowOf(employee), day};
    QTest::mouseClick(sheet->view()->viewport(), Qt::LeftButton, modifiers,
                      sheet->view()->cellRect(cell).center());
}

QStringList selectedNames(const SheetWindow* sheet)
{
    QStringList names;
    for (const SheetCell& cell : sheet->view()->selection().cells())
        names.append(sheet->month().employees().at(cell.row));
    return names;
}

} // namespace

class SheetGroupsTest : public QObject
{
    Q_OBJECT
private slots:
    void groupsWithSubtotalsThatFollowMarking();
    void subtotalLinesAreNotMarkable();
    void printedSheetCarriesTheGroups();
};

void SheetGroupsTest::groupsWithSubtotalsThatFollowMarking()
{
    TestApp app;
    QVERIFY(startWithDepartments(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    QCOMPARE(sheet->month().employees(), ListOrder); // the month keeps the list order
    QCOMPARE(lineCaptions(sheet), GroupedLines);

    const SheetSubtotal& finance = subtotalNamed(sheet, "小计（财务）");
    QCOMPARE(finance.tally, (CategoryTally{4, 0, 2, 0, 0, 0, 0, 0}));
    QCOMPARE(finance.markedHalves, 6);
    QCOMPARE(finance.dayHalves.mid(0, 4), (QVector<int>{0, 4, 2, 0}));
    QCOMPARE(subtotalNamed(sheet, "小计（销售）").tally, (CategoryTally{0, 2, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(subtotalNamed(sheet, "小计（未分部门）").markedHalves, 0);

    // Marked through the sheet, undone: the subtotal of 乙's group follows both.
    clickCell(sheet, "乙", 4);
    QTest::keyClick(sheet->view(), Qt::Key_4);
    QCOMPARE(subtotalNamed(sheet, "小计（未分部门）").tally, (CategoryTally{0, 0, 0, 2, 0, 0, 0, 0}));
    QCOMPARE(subtotalNamed(sheet, "小计（未分部门）").dayHalves.at(4), 2);
    sheet->undo();
    QCOMPARE(subtotalNamed(sheet, "小计（未分部门）").markedHalves, 0);
    QCOMPARE(app.query("select count(*) from who where myname='乙' and myinfo<>'0'"), QStringList{"0"});

    // One department: its employees alone, in list order, without a subtotal line.
    sheet->departmentList()->setCurrentText(QStringLiteral("财务"));
    QCOMPARE(lineCaptions(sheet), (QStringList{"甲", "丁"}));
    QVERIFY(sheet->view()->lines().subtotals().isEmpty());
    sheet->close();
}

void SheetGroupsTest::subtotalLinesAreNotMarkable()
{
    TestApp app;
    QVERIFY(startWithDepartments(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    SheetView* view = sheet->view();
    const int financeLine = int(GroupedLines.indexOf("小计（财务）"));

    // Clicks on a subtotal line choose nothing and open no menu; the selection stays.
    clickCell(sheet, "甲", 6);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mouseClick(view->viewport(), button, {}, pointOnLine(sheet, financeLine, 6));
        QCOMPARE(selectedNames(sheet), QStringList{"甲"});
        QVERIFY(!app.window().findChild<StatusMenu*>());
    }

    // Shift-click spans the rows shown between the corners, past the subtotal line: not 乙.
    clickCell(sheet, "甲", 0);
    clickCell(sheet, "丙", 0, Qt::ShiftModifier);
    QCOMPARE(selectedNames(sheet), (QStringList{"甲", "丙", "丁"}));

    // Up and down move between the rows shown, over the subtotal lines.
    clickCell(sheet, "丁", 9);
    const QStringList downwards = {"丙", "乙", "乙"};
    for (const QString& expected : downwards) {
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(sheet->month().employees().at(view->currentCell().row), expected);
    }
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(sheet->month().employees().at(view->currentCell().row), QStringLiteral("丁"));

    // Everything selected and marked: the four employees' workdays alike, in one step.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view->selection().count(), 4 * 31);
    QTest::keyClick(view, Qt::Key_5);
    QCOMPARE(sheet->undoStack()->count(), 1);
    QCOMPARE(app.query("select count(distinct myname) from who where myinfo='5'"), QStringList{"4"});
    const int perEmployee =
        app.query("select count(*) from who where myinfo='5' and myname='乙'").value(0).toInt();
    QVERIFY(perEmployee >= 20);
    QCOMPARE(app.query("select count(*) from who where myinfo='5'"),
             QStringList{QString::number(4 * perEmployee)});
    sheet->close();
}

void SheetGroupsTest::printedSheetCarriesTheGroups()
{
    TestApp app;
    QVERIFY(startWithDepartments(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    app.printPreview.pdfPath = app.root() + QStringLiteral("/printed.pdf");
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("buttonPrintPreview")), Qt::LeftButton);
    const QStringList pages = ReadPdfPages(app.printPreview.pdfPath);
    QCOMPARE(pages.size(), 1);
    // The first column, line by line: the employees grouped, each group closed by its subtotal,
    // whose 2nd holds how many of the group have a category that day.
    QStringList firstColumn;
    QString financeLine;
    for (const QString& line : pages.first().split(u'\n')) {
        const QString first = line.simplified().section(u' ', 0, 0);
        if (ListOrder.contains(first) || first.startsWith(QStringLiteral("小计")))
            firstColumn.append(first);
        if (first == QStringLiteral("小计（财务）"))
            financeLine = line.simplified();
    }
    QCOMPARE(firstColumn, GroupedLines);
    QCOMPARE(financeLine, QStringLiteral("小计（财务） 2 1"));

    // One department shown: that department's sheet alone.
    sheet->departmentList()->setCurrentText(QStringLiteral("销售"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("buttonPrintPreview")), Qt::LeftButton);
    const QString page = ReadPdfPages(app.printPreview.pdfPath).value(0);
    QVERIFY2(page.contains(QStringLiteral("丙")) && !page.contains(QStringLiteral("甲")) &&
                 !page.contains(QStringLiteral("小计")),
             qPrintable(page));
    sheet->close();
}

QTEST_MAIN(SheetGroupsTest)
#include "SheetGroupsTest.moc"
