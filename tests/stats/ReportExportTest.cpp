// The statistics window's 导出 and 打印 on real widgets with scripted dialogs: the employee's
// month as CSV read back and a failed write that leaves nothing, the report itself as a PDF read
// back by pdftotext (pages, totals, the employee and the period on every page), the print preview.

#include "app/GlobalState.h"
#include "stats/FaceButton.h"
#include "stats/ReportExportFlow.h"
#include "stats/ReportView.h"
#include "stats/StatsWindow.h"
#include "support/ExportReader.h"
#include "support/TestApp.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString EmployeeName = QStringLiteral("小张");
const QString March = QStringLiteral("2015年03月01日 至 2015年03月31日");

void addRecord(TestApp& app, const QDate& day, const QString& code, const QString& name = EmployeeName)
{
    const QString key = day.toString(QStringLiteral("yyyy/MM/dd"));
    app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values (?,?,?,'',?)"),
             {name, key, code, day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
}

// The statistics of 小张 for March 2015 (the clock's month): 正常上班 on 2 and 3 March, 休假 on the
// 4th; 小李 has a record of his own.
StatsWindow* openStats(TestApp& app)
{
    if (!app.start())
        return nullptr;
    for (int day = 2; day <= 4; ++day)
        addRecord(app, QDate(2015, 3, day), day < 4 ? QStringLiteral("1") : QStringLiteral("2"));
    addRecord(app, QDate(2015, 3, 2), QStringLiteral("3"), QStringLiteral("小李"));
    app.window().calendar().setEmployee(EmployeeName);
    QComboBox* months = app.window().monthList();
    if (months->findText(QStringLiteral("2015年03月")) < 0)
        months->addItem(QStringLiteral("2015年03月"));
    months->setCurrentIndex(months->findText(QStringLiteral("2015年03月")));
    app.window().statsButton()->click();
    return app.window().findChild<StatsWindow*>();
}

} // namespace

class ReportExportTest : public QObject
{
    Q_OBJECT
private slots:
    void exportsTheEmployeesMonthAsCsvOrSaysWhyNot()
    {
        TestApp app;
        StatsWindow* stats = openStats(app);
        QVERIFY(stats);
        const QString path = app.root() + QStringLiteral("/小张.csv");
        app.fileDialog.nextPath = path;
        QTest::mouseClick(stats->exportButton(), Qt::LeftButton);
        QCOMPARE(app.fileDialog.requests.size(), 1);
        QCOMPARE(app.fileDialog.requests.first().proposedName, QStringLiteral("小张_2015-03.xlsx"));
        QVERIFY(app.fileDialog.requests.first().confirmOverwrite);
        QString error;
        const QJsonArray rows = ReadCsvBack(path, &error).object().value("rows").toArray();
        QVERIFY2(!rows.isEmpty(), qPrintable(error));
        // Title, headings, the employee alone, the total.
        QCOMPARE(rows.at(2).toArray().at(0).toString(), EmployeeName);
        QCOMPARE(rows.at(2).toArray().at(3).toString(), QStringLiteral("2"));
        QCOMPARE(rows.at(3).toArray().at(0).toString(), QStringLiteral("合计"));
        QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("已导出到")));

        // A write that fails is said and leaves no file.
        const QString failing = app.root() + QStringLiteral("/小张.pdf");
        app.fileDialog.nextPath = failing;
        app.files.failingPrefixes = {failing};
        QTest::mouseClick(stats->exportButton(), Qt::LeftButton);
        QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("导出失败，没有保存文件")));
        QVERIFY(!QFile::exists(failing));
    }

    // The employee's summary carries the payroll columns, read back by openpyxl: March 2015 has 22
    // working days (no holiday table), 2 at work, 1 on leave; no 参加工作日期, so the annual leave
    // left is not known.
    void exportsThePayrollColumnsAsXlsx()
    {
        TestApp app;
        StatsWindow* stats = openStats(app);
        QVERIFY(stats);
        const QString path = app.root() + QStringLiteral("/小张.xlsx");
        app.fileDialog.nextPath = path;
        QTest::mouseClick(stats->exportButton(), Qt::LeftButton);
        QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("已导出到")));
        static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1])['小张汇总']
def text(v):
    if isinstance(v, float) and v.is_integer(): v = int(v)
    return '' if v is None else str(v)
print(json.dumps([[text(c.value) for c in row][-8:] for row in sheet.iter_rows(min_row=2, max_row=4)]))
)");
        QString error;
        const QJsonArray rows = RunPythonReader(script, {path}, &error).array();
        QVERIFY2(rows.size() == 3, qPrintable(error));
        const QList<QStringList> expected = {{"应出勤天数", "实际出勤天数", "缺勤天数", "年假余额",
                                              "调休余额", "工作日加班", "休息日加班", "法定节假日加班"},
                                             {"22", "2", "19", "未知", "0", "0", "0", "0"},
                                             {"22", "2", "19", "未知", "0", "0", "0", "0"}}; // 合计
        for (int row = 0; row < rows.size(); ++row) {
            QStringList texts;
            for (const QJsonValue& value : rows.at(row).toArray())
                texts.append(value.toString());
            QCOMPARE(texts, expected.at(row));
        }
    }

    // Every record of 120 days: the report over several pages, its title on each.
    void exportsTheReportItselfAsPdf()
    {
        TestApp app;
        StatsWindow* stats = openStats(app);
        QVERIFY(stats);
        const QDate first(2014, 11, 5);
        for (int d = 0; d < 117; ++d)
            addRecord(app, first.addDays(d), QStringLiteral("1"));
        stats->periodButton(7)->click(); // 所有记录: 5 November 2014 to 4 March 2015
        const QString path = app.root() + QStringLiteral("/小张.pdf");
        app.fileDialog.nextPath = path;
        QTest::mouseClick(stats->exportButton(), Qt::LeftButton);
        QCOMPARE(app.fileDialog.requests.first().proposedName,
                 QStringLiteral("小张_2014-11-05至2015-03-04.xlsx"));
        const QStringList pages = ReadPdfPages(path, PdfTextOrder::Drawn);
        QVERIFY2(pages.size() >= 2, qPrintable(app.messageBox.shown.value(0).text));
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages.at(i);
            QVERIFY2(page.contains(QStringLiteral("2014年11月05日 至 2015年03月04日")), qPrintable(page));
            QVERIFY(page.contains(EmployeeName));
            QVERIFY(page.contains(QStringLiteral("日期"))); // the header row
            QVERIFY(page.contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(i + 1).arg(pages.size())));
        }
        QVERIFY2(pages.first().contains(QStringLiteral("总计(120天)")), qPrintable(pages.first()));
        QVERIFY(pages.last().contains(QStringLiteral("2015年03月04日")));

        // Cancelled between pages: nothing is written.
        const QString cancelled = app.root() + QStringLiteral("/cancelled.pdf");
        QString error;
        int pagesAsked = 0;
        QVERIFY(!WriteReportPdf(stats->view()->sheet(), EmployeeName, cancelled, &error,
                                [&pagesAsked] { return ++pagesAsked < 2; }));
        QCOMPARE(error, CancelledText);
        QVERIFY(!QFile::exists(cancelled));
    }

    void previewCarriesThePeriod()
    {
        TestApp app;
        StatsWindow* stats = openStats(app);
        QVERIFY(stats);
        app.printPreview.pdfPath = app.root() + QStringLiteral("/preview.pdf");
        QTest::mouseClick(stats->printButton(), Qt::LeftButton);
        QCOMPARE(app.printPreview.previews, 1);
        const QStringList pages = ReadPdfPages(app.printPreview.pdfPath, PdfTextOrder::Drawn);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages.first().contains(March), qPrintable(pages.first()));
        QVERIFY(pages.first().contains(QStringLiteral("总计(31天)")));
    }
};

QTEST_MAIN(ReportExportTest)
#include "ReportExportTest.moc"
