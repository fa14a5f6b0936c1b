// 全员汇总 on real widgets: opened from the menu bar after login, the period chosen by button,
// month and range, sorting, and the export with its proposed name, failure and menu entry.

#include "export/SummaryWindow.h"
#include "../calendar/CalendarFixture.h"
#include "platform/FileDialog.h"
#include "roster/EmployeeList.h"
#include "sheet/SheetWindow.h"
#include "support/ExportReader.h"
#include "support/FileChecks.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The roster 甲 乙 丙 with records in February and March 2015; the clock stands on 11 March 2015.
SummaryWindow* openSummary(TestApp& app)
{
    // On a start failure null is returned, and each caller's QVERIFY on the result stops the test
    // before any widget is touched.
    if (!app.start())
        return nullptr;
    // The roster is one CRLF-separated text. Its order 甲 乙 丙 is the row order the summary shows.
    app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n丙\r\n")});
    // Each record is name, mydate, myinfo, beizhu. Traced for March: 甲 has one record with info 1
    // and 乙 has two, so the counts are 1, 2, 0 with a total of 3. 丙's only record lies in
    // February, with info 3.
    const QList<QStringList> records = {{"甲", "2015/03/02", "1", ""},
                                        {"乙", "2015/03/03", "1", "病"},
                                        {"乙", "2015/03/04", "1", ""},
                                        {"丙", "2015/02/27", "3", ""}};
    // mytime repeats the date with a midnight time, for example "2015/03/02 00:00:00".
    for (const QStringList& r : records)
        app.exec(QStringLiteral("insert into who(myname, mydate, myinfo, beizhu, mytime) values (?,?,?,?,?)"),
                 {r[0], r[1], r[2], r[3], r[1] + QStringLiteral(" 00:00:00")});
    // The tables were written with plain SQL, so the book is loaded again before any window reads
    // the names and records.
    app.window().book()->load(nullptr);
    UnlockMainWindow(app.window());
    // Tasks queued by the unlock are run before the summary is opened, so none of them runs while
    // the test checks the window.
    app.tasks.runPending();
    app.window().findChild<QAction*>(QStringLiteral("actionSummary"))->trigger();
    // This is null when triggering the action created no SummaryWindow under the main window.
    // Every test checks for that.
    return app.window().findChild<SummaryWindow*>();
}

// Row indexes follow the current view order, so after sortByColumn the list shows the sorted
// order. totalRow() has one row, so it yields a single text.
QStringList column(QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, column)->text());
    return texts;
}

// The button is found by object name anywhere below the window, and click() emits clicked() as a
// user's click would.
void click(QWidget* window, const QString& name)
{
    window->findChild<QPushButton*>(name)->click();
}

// The team sheet opened from the menu bar, showing February 2015.
SheetWindow* openSheet(TestApp& app)
{
    app.window().findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
    auto* sheet = app.window().findChild<SheetWindow*>();
    if (sheet)
        sheet->monthList()->setCurrentIndex(sheet->monthList()->findText(QStringLiteral("2015年02月")));
    return sheet;
}

// Width and height of the PDF's first page (pdfinfo), empty when it cannot be read.
QSizeF pdfPageSize(const QString& path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    // This waits up to 60 seconds. If pdfinfo is missing or fails, the output is empty, the
    // pattern does not match, and an invalid size comes back.
    pdfinfo.waitForFinished(60000);
    // This reads the first "Page size:" line in points. For example, "Page size: 612 x 792 pts"
    // gives width 612 and height 792.
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const QRegularExpressionMatch match = size.match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    // QSizeF() is -1 by -1, so isEmpty() is true and the caller's check fails.
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

} // namespace

// Each slot builds its own TestApp, so no state such as dialog requests or shown messages carries
// from one test to the next.
class SummaryWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // With departments the rows come grouped, each department followed by its subtotal and those
    // without one last; choosing a department shows (and exports) its people alone.
    void departmentsGroupWithSubtotals()
    {
        TestApp app;
        SummaryWindow* summary = openSummary(app);
        QVERIFY(summary);
        AttendanceBook& book = *app.window().book();
        Employees employees;
        // The book's employees are copied by value. Setting department on the copies leaves the
        // book unchanged until changeEmployees stores them.
        for (Employee employee : book.employees()) {
            if (employee.name == QStringLiteral("小张"))
                continue; // the list is 甲 乙 丙 alone
            // 乙 gets an empty department and the others get 财务. The expected grouping below rests
            // on that split.
            employee.department = employee.name == QStringLiteral("乙") ? QString() : QStringLiteral("财务");
            employees.append(employee);
        }
        QString error;
        QVERIFY2(book.changeEmployees(book.employees(), employees, nullptr, &error), qPrintable(error));

        QComboBox* departments = summary->departmentList();
        // The list offers "all departments" plus each named department once. 乙's empty department
        // adds no entry.
        QCOMPARE(departments->count(), 2);
        QCOMPARE(departments->itemText(0), QStringLiteral("全部部门"));
        QCOMPARE(departments->itemText(1), QStringLiteral("财务"));
        QTableWidget* table = summary->table();
        // The 财务 group comes first in roster order, then its subtotal. The employee without a
        // department follows under the 未分部门 subtotal.
        QCOMPARE(column(table, 0), (QStringList{"甲", "丙", "小计（财务）", "乙", "小计（未分部门）"}));
        int days = -1;
        // The column is found by its header text, not by a fixed index. It cannot be column 0,
        // which holds the names.
        for (int c = 0; c < table->columnCount(); ++c) {
            if (table->horizontalHeaderItem(c)->text() == QStringLiteral("有考勤天数"))
                days = c;
        }
        QVERIFY(days > 0);
        // Traced: 甲 1 and 丙 0 (丙's record is in February) give subtotal 1; 乙's 2 gives subtotal 2.
        QCOMPARE(column(table, days), (QStringList{"1", "0", "1", "2", "2"}));
        QVERIFY(table->item(2, 0)->font().bold());
        // Sorting stays off while grouped, so subtotal rows cannot be moved away from their group.
        QVERIFY(!table->isSortingEnabled());
        // The total is 3, the sum of the people (1+0+2), and does not add the subtotal rows a
        // second time.
        QCOMPARE(column(summary->totalRow(), days), QStringList{"3"});

        departments->setCurrentIndex(1);
        QCOMPARE(column(table, 0), (QStringList{"甲", "丙"}));
        // With a single department there are no subtotal rows, so sorting is switched back on.
        QVERIFY(table->isSortingEnabled());
        // The chosen department also narrows the period's employee list, which the export uses.
        QCOMPARE(summary->period().employees, (QStringList{"甲", "丙"}));
        QCOMPARE(column(summary->totalRow(), days), QStringList{"1"});
    }

    void showsTheMonthInRosterOrderAndSorts();
    void periodsByButtonMonthAndRange();
    void exportsWhatItShows();
    void failedExportSaysSoAndLeavesNoFile();
    void exportNeverLandsOnTheProgramsData_data();
    void exportNeverLandsOnTheProgramsData();
    void teamSheetOpensItsMonth();
    void teamSheetExportsEveryoneOfItsMonth();
    void printsFromTheData_data();
    void printsFromTheData();
};

void SummaryWindowTest::showsTheMonthInRosterOrderAndSorts()
{
    TestApp app;
    SummaryWindow* window = openSummary(app);
    QVERIFY(window);
    // The statistics menu must exist in the menu bar once the summary has been opened from it.
    QVERIFY(app.window().menu(QStringLiteral("menuStats")));
    QTableWidget* table = window->table();
    QCOMPARE(column(table, 0), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("正常上班"));
    QCOMPARE(column(table, 1), (QStringList{"1", "2", "0"}));
    QCOMPARE(column(window->totalRow(), 0), QStringList{"合计"});
    QCOMPARE(column(window->totalRow(), 1), QStringList{"3"});
    QCOMPARE(column(window->totalRow(), 10), QStringList{"1"});
    // The counts 2, 1, 0 have no ties, so the descending order 乙 甲 丙 is fully fixed.
    table->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(column(table, 0), (QStringList{"乙", "甲", "丙"}));
}

void SummaryWindowTest::periodsByButtonMonthAndRange()
{
    TestApp app;
    SummaryWindow* window = openSummary(app);
    QVERIFY(window);
    click(window, "buttonLastMonth");
    // With the clock in March, "last month" starts on the first of February.
    QCOMPARE(window->period().first, QDate(2015, 2, 1));
    // Only 丙's February record, with info 3, counts in that month. It shows in column 3 for the
    // third row.
    QCOMPARE(column(window->table(), 3), (QStringList{"0", "0", "1"}));
    click(window, "buttonThisWeek");
    // Wednesday the 11th gives Monday the 9th to Sunday the 15th, so the week runs Monday to
    // Sunday.
    QCOMPARE(window->period().first, QDate(2015, 3, 9));
    QCOMPARE(window->period().last, QDate(2015, 3, 15));
    auto* months = window->findChild<QComboBox*>(QStringLiteral("monthList"));
    months->setCurrentIndex(months->findText(QStringLiteral("2015年02月")));
    click(window, "buttonMonth");
    // 2015 is not a leap year, so the month chosen from the list ends on the 28th.
    QCOMPARE(window->period().last, QDate(2015, 2, 28));
    // The start is set after the end, so the range button must refuse.
    window->findChild<QDateEdit*>(QStringLiteral("dateFrom"))->setDate(QDate(2015, 3, 3));
    window->findChild<QDateEdit*>(QStringLiteral("dateTo"))->setDate(QDate(2015, 3, 2));
    click(window, "buttonRange");
    QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("结束日期不能早于开始日期"));
    // The refused range leaves the period as it was, still ending on the 28th of February.
    QCOMPARE(window->period().last, QDate(2015, 2, 28));
    window->findChild<QDateEdit*>(QStringLiteral("dateTo"))->setDate(QDate(2015, 3, 4));
    click(window, "buttonRange");
    // The range covers the 3rd and the 4th only. 甲's record on the 2nd falls out and both of 乙's
    // stay, giving 0, 2, 0.
    QCOMPARE(column(window->table(), 1), (QStringList{"0", "2", "0"}));
}

void SummaryWindowTest::exportsWhatItShows()
{
    TestApp app;
    SummaryWindow* window = openSummary(app);
    QVERIFY(window);
    const QString path = app.root() + QStringLiteral("/汇总.csv");
    // The dialog answers with a .csv path although it proposes an .xlsx name, and the file is read
    // back as CSV.
    app.fileDialog.nextPath = path;
    // The menu bar's export action exports the summary that is open.
    app.window().findChild<QAction*>(QStringLiteral("actionExport"))->trigger();
    QCOMPARE(app.fileDialog.requests.size(), 1);
    // The proposed name is built from the period's month, here the current March.
    QCOMPARE(app.fileDialog.requests.first().proposedName, QStringLiteral("全员_2015-03.xlsx"));
    QVERIFY(app.fileDialog.requests.first().confirmOverwrite);
    QVERIFY(!app.fileDialog.requests.first().folder.isEmpty());
    QString error;
    const QJsonArray rows = ReadCsvBack(path, &error).object().value("rows").toArray();
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    // The CSV's layout differs from the table's: 乙 sits in row 3, and its count is in column 3,
    // not column 1.
    QCOMPARE(rows.at(3).toArray().at(3).toString(), QStringLiteral("2")); // 乙's 正常上班
    QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("已导出到")));
}

void SummaryWindowTest::failedExportSaysSoAndLeavesNoFile()
{
    TestApp app;
    SummaryWindow* window = openSummary(app);
    QVERIFY(window);
    const QString path = app.root() + QStringLiteral("/汇总.xlsx");
    app.fileDialog.nextPath = path;
    // Writes to this path are made to fail, to show how the export handles a failed write.
    app.files.failingPrefixes = {path};
    click(window, "buttonExport");
    QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("导出失败，没有保存文件")));
    // After the failure not even a partial file may be left at the chosen path.
    QVERIFY(!QFile::exists(path));
}

void SummaryWindowTest::exportNeverLandsOnTheProgramsData_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // Each row gives a target that must never be written over and a fragment the failure message
    // must contain.
    QTest::newRow("the database") << "database"
                                  << "正在使用的考勤数据库";
    QTest::newRow("a link to the database") << "link"
                                            << "正在使用的考勤数据库";
    QTest::newRow("the data folder") << "data folder"
                                     << "数据文件夹";
    QTest::newRow("a FIFO") << "fifo"
                            << "不是普通文件";
}

void SummaryWindowTest::exportNeverLandsOnTheProgramsData()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    TestApp app;
    SummaryWindow* window = openSummary(app);
    QVERIFY(window);
    // The default target is the live database file itself.
    QString path = app.databasePath();
    if (target == QStringLiteral("link")) {
        path = app.root() + QStringLiteral("/汇总.xlsx");
        // The symlink puts the database behind an ordinary-looking export name, so the check must
        // look past the link.
        QVERIFY(QFile::link(app.databasePath(), path));
    } else if (target == QStringLiteral("data folder")) {
        path = app.dataFolder() + QStringLiteral("汇总.xlsx");
    } else if (target == QStringLiteral("fifo")) {
        path = app.root() + QStringLiteral("/管道.xlsx");
        // mkfifo returns 0 on success. A FIFO is not a regular file, so it must be refused with
        // its own message.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // The database's hash is taken before the export, and the comparison below proves that not one
    // byte of it changed.
    const QByteArray databaseBefore = FileHash(app.databasePath());
    app.fileDialog.nextPath = path;
    click(window, "buttonExport");
    const QString shown = app.messageBox.shown.last().text;
    QVERIFY2(shown.startsWith(QStringLiteral("导出失败，没有保存文件")) && shown.contains(message),
             qPrintable(shown));
    QCOMPARE(FileHash(app.databasePath()), databaseBefore);
    // Only the data-folder target did not exist beforehand, so only there must no file be left.
    // The other paths existed before the export.
    QVERIFY(target != QStringLiteral("data folder") || !QFile::exists(path));
}

void SummaryWindowTest::teamSheetOpensItsMonth()
{
    TestApp app;
    QVERIFY(openSummary(app));
    app.window().findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
    auto* sheet = app.window().findChild<SheetWindow*>();
    QVERIFY(sheet);
    sheet->monthList()->setCurrentIndex(sheet->monthList()->findText(QStringLiteral("2015年02月")));
    // The sheet's summary button opens the summary for the month the sheet shows.
    sheet->findChild<QPushButton*>(QStringLiteral("buttonSummary"))->click();
    const auto summaries = app.window().findChildren<SummaryWindow*>();
    // A summary is already open from openSummary, and it is reused rather than joined by a second
    // one.
    QCOMPARE(summaries.size(), 1);
    QCOMPARE(summaries.first()->period().first, QDate(2015, 2, 1));
    QCOMPARE(summaries.first()->period().last, QDate(2015, 2, 28));
}

void SummaryWindowTest::teamSheetExportsEveryoneOfItsMonth()
{
    TestApp app;
    QVERIFY(openSummary(app));
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    const QString path = app.root() + QStringLiteral("/二月.csv");
    app.fileDialog.nextPath = path;
    click(sheet, "buttonExport");
    // The sheet's export proposes a name for its own month, February, not for the current March.
    QCOMPARE(app.fileDialog.requests.last().proposedName, QStringLiteral("全员_2015-02.xlsx"));
    QString error;
    const QJsonArray rows = ReadCsvBack(path, &error).object().value("rows").toArray();
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    // Row 0 carries the period as text in its second cell.
    QCOMPARE(rows.at(0).toArray().at(1).toString(), QStringLiteral("2015年02月01日 至 2015年02月28日"));
    QCOMPARE(rows.at(4).toArray().at(0).toString(), QStringLiteral("丙"));
    // 丙's single February record shows as 1 in column 5.
    QCOMPARE(rows.at(4).toArray().at(5).toString(), QStringLiteral("1"));
}

void SummaryWindowTest::printsFromTheData_data()
{
    QTest::addColumn<bool>("teamSheet");
    QTest::addColumn<QString>("button");
    QTest::newRow("summary preview") << false << "buttonPrintPreview";
    QTest::newRow("summary print") << false << "buttonPrint";
    QTest::newRow("sheet preview") << true << "buttonPrintPreview";
    QTest::newRow("sheet print") << true << "buttonPrint";
}

void SummaryWindowTest::printsFromTheData()
{
    QFETCH(bool, teamSheet);
    QFETCH(QString, button);
    TestApp app;
    SummaryWindow* summary = openSummary(app);
    QVERIFY(summary);
    // The cast gives both branches of the conditional one pointer type.
    QWidget* window = teamSheet ? static_cast<QWidget*>(openSheet(app)) : summary;
    QVERIFY(window);
    // Preview and printing both write into this PDF, so the output can be read back.
    app.printPreview.pdfPath = app.root() + QStringLiteral("/printed.pdf");
    click(window, button);
    // Exactly one of preview or print happens for one click.
    QCOMPARE(app.printPreview.previews + app.printPreview.prints, 1);
    const QStringList pages = ReadPdfPages(app.printPreview.pdfPath);
    QCOMPARE(pages.size(), 1);
    const QString period = teamSheet ? QStringLiteral("2015年02月01日 至 2015年02月28日")
                                     : QStringLiteral("2015年03月01日 至 2015年03月31日");
    QVERIFY2(pages.first().contains(period), qPrintable(pages.first()));
    QVERIFY(pages.first().contains(QStringLiteral("第 1 页，共 1 页")));
    QVERIFY(pages.first().contains(teamSheet ? QStringLiteral("2/28") : QStringLiteral("合计")));
    const QSizeF size = pdfPageSize(app.printPreview.pdfPath);
    QVERIFY(!size.isEmpty());
    // The sheet's page must be wider than high and the summary's higher than wide.
    QCOMPARE(size.width() > size.height(), teamSheet); // the sheet landscape
}

QTEST_MAIN(SummaryWindowTest)
#include "SummaryWindowTest.moc"
