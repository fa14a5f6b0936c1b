// The period export: the summary and detail rows read from a real database, and the CSV and XLSX
// files read back by independent readers; failed and cancelled exports leave no file.

#include "export/PeriodExport.h"
#include "export/CsvExport.h"
#include "export/ExportFormat.h"
#include "export/PdfExport.h"
#include "platform/Service.h"
#include "roster/EmployeeList.h"
#include "support/Doubles.h"
#include "support/ExportReader.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QDate March1(2015, 3, 1); // a Sunday
const QDate March31(2015, 3, 31);
// The export time is printed in the titles as "导出时间 2015-04-01 08:30", so it is fixed for
// comparisons.
const QDateTime ExportTime(QDate(2015, 4, 1), QTime(8, 30));

// 甲, 乙 and 丙 on the roster; records in and around March 2015, some naming no category, some
// nobody on the roster, some no one at all (rows older programs stored without a name).
bool fillDatabase(TestDatabase& db)
{
    QString error;
    // The roster lines are separated by CRLF. Their order 甲, 乙, 丙 becomes the order of
    // period.employees and of every table.
    if (!StoreRoster(db.records(), QStringLiteral("甲\r\n乙\r\n丙"), &error))
        return false;
    // Each entry is name, date in slash form, category code and remark. "=SUM(A1)" checks how each
    // format handles a cell that starts with "=".
    const QList<QStringList> records = {
        {"甲", "2015/03/02", "1", ""},       {"甲", "2015/03/03", "2", "=SUM(A1)"},
        {"甲", "2015/03/04", " 3 ", ""},     {"甲", "2015/03/05", "9", ""},
        {"甲", "2015/03/06", "0", "带病"},   {"甲", "2015/02/28", "1", ""},
        {"甲", "2015/04/01", "1", ""},       {"丙", "2015/03/31", "8", "最后一天"},
        {"不在名单", "2015/03/10", "1", ""}, {QString(), "2015/03/11", "2", "无名"},
        {"", "2015/03/12", "3", ""},
    };
    // The first insert that fails ends the fill, and init's QVERIFY then fails.
    for (const QStringList& r : records)
        if (!db.addRecord(r[0], r[1], r[2], r[3]))
            return false;
    return true;
}

// A failed load or read is only logged. The returned period is then empty or partial, and the
// test's own comparisons report it.
PeriodExport readMarch(TestDatabase& db)
{
    ExportSource source;
    QString error;
    PeriodExport period;
    if (!LoadExportSource(db.connection().database(), &source, &error) ||
        !ReadPeriodExport(source, March1, March31, ExportTime, &period, &error))
        qWarning() << error;
    return period;
}

// Strings are kept as they are. Other JSON values, such as numbers, go through QVariant so they
// compare as text.
QStringList texts(const QJsonArray& array)
{
    QStringList list;
    for (const QJsonValue& value : array)
        list.append(value.isString() ? value.toString() : value.toVariant().toString());
    return list;
}

} // namespace

// init runs before every test function, so each one gets a new database filled by fillDatabase.
class PeriodExportTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void summaryFollowsTheTallyRules();
    void detailsListStoredDays();
    void endBeforeStartIsRefused();
    void csvCells_data();
    void csvCells();
    void csvFileReadsBack();
    void xlsxReadsBack();
    void pdfPagesCarryTheTotalsAndHeadings();
    void failedOrCancelledExportLeavesNoFile_data();
    void failedOrCancelledExportLeavesNoFile();
    void cancelsWhileReadingAndWritingCsv();

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
};

// Setting up and filling both have to succeed, or the test function stops before its body.
void PeriodExportTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
    QVERIFY(fillDatabase(*m_db));
}

void PeriodExportTest::summaryFollowsTheTallyRules()
{
    const PeriodExport period = readMarch(*m_db);
    QCOMPARE(period.employees, (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(period.summary.size(), 3);
    const SummaryRow& jia = period.summary.at(0);
    QCOMPARE(jia.employee, QStringLiteral("甲"));
    // "1", "2" and " 3 " name categories; "9" and "0" name none; February and April are outside.
    QCOMPARE(jia.counts, (CategoryCounts{1, 1, 1, 0, 0, 0, 0, 0}));
    // Only 2, 3 and 4 March count as days with a category. The "9" of 5 March and the "0" of 6
    // March do not.
    QCOMPARE(jia.daysWithCategory, 3);
    // The remarks "=SUM(A1)" and "带病" both count. 带病 counts even though its day has no category.
    QCOMPARE(jia.remarks, 2);
    // 乙 has no records at all, so the row stays at zero.
    QCOMPARE(period.summary.at(1).daysWithCategory, 0);
    // 丙's "8" on 31 March fills the eighth category.
    QCOMPARE(period.summary.at(2).counts, (CategoryCounts{0, 0, 0, 0, 0, 0, 0, 1}));
    QCOMPARE(period.total.employee, QStringLiteral("合计"));
    // The total sums the three employees: 甲's 1,1,1 plus 丙's eighth gives 4 days and 2+1 = 3
    // remarks. The records of 不在名单 and of the nameless rows are left out, or the first count would
    // be 2.
    QCOMPARE(period.total.counts, (CategoryCounts{1, 1, 1, 0, 0, 0, 0, 1}));
    QCOMPARE(period.total.daysWithCategory, 4);
    QCOMPARE(period.total.remarks, 3);
    // grid is indexed [employee][day of month - 1], so index 1 is 2 March.
    QCOMPARE(int(period.grid.at(0).at(1)), 1); // 2 March
    QCOMPARE(int(period.grid.at(0).at(4)), 0); // "9" on 5 March
    // 丙's 31 March sits at index 30 and keeps its code 8.
    QCOMPARE(int(period.grid.at(2).at(30)), 8);
}

void PeriodExportTest::detailsListStoredDays()
{
    // Each detail row is turned into one line of employee, ISO date, weekday, caption and remark,
    // so the whole list is compared at once.
    const PeriodExport period = readMarch(*m_db);
    QStringList rows;
    for (const DetailRow& row : period.details)
        rows.append(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(period.employees.at(row.employee), row.day.toString(Qt::ISODate),
                             WeekdayName(row.day), period.captionOf(row.category), row.remark));
    // 5 March, with code "9" and no remark, has no row. 6 March, with code "0" and remark 带病, has
    // one with an empty caption. Rows follow roster order, then date.
    QCOMPARE(rows, (QStringList{
                       "甲 2015-03-02 星期一 正常上班 ",
                       "甲 2015-03-03 星期二 休假 =SUM(A1)",
                       "甲 2015-03-04 星期三 请假 ",
                       "甲 2015-03-06 星期五  带病",
                       "丙 2015-03-31 星期二 迟到 最后一天",
                   }));
}

void PeriodExportTest::endBeforeStartIsRefused()
{
    ExportSource source;
    QString error;
    QVERIFY(LoadExportSource(m_db->connection().database(), &source, &error));
    PeriodExport period;
    // An end date before the start is refused, with the message checked below.
    QVERIFY(!ReadPeriodExport(source, March31, March1, ExportTime, &period, &error));
    QCOMPARE(error, QStringLiteral("结束日期不能早于开始日期"));
}

// Commas, quotes and line breaks read back unchanged. A cell starting with =, +, -, @, a tab or a
// CR gets a leading apostrophe. An "=" inside the text is left alone.
void PeriodExportTest::csvCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // the cell as a CSV reader returns it
    QTest::newRow("plain") << "张三"
                           << "张三";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "a,b"
                           << "a,b";
    QTest::newRow("quote") << "say \"hi\""
                           << "say \"hi\"";
    QTest::newRow("line break") << "one\r\ntwo\nthree"
                                << "one\r\ntwo\nthree";
    QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                             << "'=HYPERLINK(\"x\")";
    QTest::newRow("plus") << "+1"
                          << "'+1";
    QTest::newRow("minus") << "-2+3"
                           << "'-2+3";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("tab") << "\t=1"
                         << "'\t=1";
    QTest::newRow("carriage return") << "\r=1"
                                     << "'\r=1";
    QTest::newRow("inner equals") << "a=b"
                                  << "a=b";
}

void PeriodExportTest::csvCells()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const QString path = m_dir.filePath(QStringLiteral("cell.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The cell sits between two plain cells, so its quoting has to keep it as exactly one field,
    // with "before" and "after" intact.
    file.write("before," + CsvTextCell(text) + ",after\r\n");
    file.close();
    QString error;
    const QJsonDocument back = ReadCsvBack(path, &error);
    QVERIFY2(!back.isNull(), qPrintable(error));
    const QJsonArray rows = back.object().value("rows").toArray();
    // A line break inside the quoted cell must not start a second row.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(texts(rows.at(0).toArray()), (QStringList{"before", shown, "after"}));
}

void PeriodExportTest::csvFileReadsBack()
{
    const PeriodExport period = readMarch(*m_db);
    const QString path = m_dir.filePath(QStringLiteral("全员.csv"));
    QString error;
    QVERIFY2(WriteExport(period, ExportFormat::Csv, path, &error), qPrintable(error));
    const QJsonDocument back = ReadCsvBack(path, &error);
    QVERIFY2(!back.isNull(), qPrintable(error));
    // The reader reports whether the file starts with a byte order mark and ends its lines with
    // CRLF.
    QVERIFY(back.object().value("bom").toBool());
    QVERIFY(back.object().value("crlf").toBool());
    const QJsonArray rows = back.object().value("rows").toArray();
    QCOMPARE(texts(rows.at(0).toArray()),
             (QStringList{"全员汇总", "2015年03月01日 至 2015年03月31日", "导出时间 2015-04-01 08:30"}));
    QCOMPARE(texts(rows.at(1).toArray()),
             (QStringList{"员工", "工号", "部门", "正常上班", "休假", "请假", "缺勤", "代班", "普通加班",
                          "节日加班", "迟到", "有考勤天数", "备注数"}));
    // No employee records are stored in this file's database, so 工号 and 部门 are empty. Counts are
    // 甲's tally.
    QCOMPARE(texts(rows.at(2).toArray()),
             (QStringList{"甲", "", "", "1", "1", "1", "0", "0", "0", "0", "0", "3", "2"}));
    // Row 5 is the total, after the three employees in rows 2 to 4.
    QCOMPARE(texts(rows.at(5).toArray()),
             (QStringList{"合计", "", "", "1", "1", "1", "0", "0", "0", "0", "1", "4", "3"}));
    // An empty row separates the summary from the detail part.
    QVERIFY(rows.at(6).toArray().isEmpty());
    QCOMPARE(texts(rows.at(8).toArray()),
             (QStringList{"员工", "日期", "星期", "考勤情况", "备注", "工号", "部门"}));
    // In CSV the formula-like remark gets the apostrophe. The XLSX detail check below expects the
    // same remark without one.
    QCOMPARE(texts(rows.at(10).toArray()),
             (QStringList{"甲", "2015-03-03", "星期二", "休假", "'=SUM(A1)", "", ""}));
    // Fourteen rows are rows 0 to 8 plus the five detail rows checked in detailsListStoredDays.
    QCOMPARE(rows.size(), 14);
}

void PeriodExportTest::xlsxReadsBack()
{
    const PeriodExport period = readMarch(*m_db);
    const QString path = m_dir.filePath(QStringLiteral("全员.xlsx"));
    QString error;
    QVERIFY2(WriteExport(period, ExportFormat::Xlsx, path, &error), qPrintable(error));
    // fill returns the last six hex digits of a solid fill's colour, or an empty string for a cell
    // with no solid fill.
    static const QString script = QStringLiteral(R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
def text(v):
    if isinstance(v, datetime.datetime): return 'date:' + v.date().isoformat()
    return '' if v is None else str(v)
def row(sheet, r): return [text(c.value) for c in sheet[r]]
def fill(cell): return cell.fill.fgColor.rgb[-6:] if cell.fill and cell.fill.fill_type == 'solid' else ''
s, g, d = book['全员汇总'], book['考勤表'], book['考勤明细']
print(json.dumps({
  'sheets': book.sheetnames,
  'title': row(s, 1)[:3], 'jia': row(s, 3), 'total': row(s, 6),
  'summaryFreeze': s.freeze_panes, 'gridFreeze': g.freeze_panes,
  'gridHead': [text(g.cell(2, 4).value), text(g.cell(3, 4).value), text(g.cell(2, 34).value)],
  'gridJia': [text(g.cell(4, 5).value), fill(g.cell(4, 5)), fill(g.cell(4, 4)), fill(g.cell(4, 6))],
  'gridShade': [fill(g.cell(2, 4)), fill(g.cell(5, 10)), fill(g.cell(5, 11))],
  'detail': row(d, 4), 'detailFormat': d.cell(4, 2).number_format,
  'widths': [g.column_dimensions['A'].width, d.column_dimensions['E'].width],
}))
)");
    const QJsonObject back = RunPythonReader(script, {path}, &error).object();
    QVERIFY2(!back.isEmpty(), qPrintable(error));
    QCOMPARE(texts(back.value("sheets").toArray()), (QStringList{"全员汇总", "考勤表", "考勤明细"}));
    // One title cell across the table, so that nothing of it is cut.
    QCOMPARE(texts(back.value("title").toArray()),
             (QStringList{"全员汇总　2015年03月01日 至 2015年03月31日　导出时间 2015-04-01 08:30", "", ""}));
    QCOMPARE(texts(back.value("jia").toArray()),
             (QStringList{"甲", "", "", "1", "1", "1", "0", "0", "0", "0", "0", "3", "2"}));
    QCOMPARE(texts(back.value("total").toArray()).first(), QStringLiteral("合计"));
    // The summary freezes at B3: the name column and the two rows above the first employee stay in
    // sight.
    QCOMPARE(back.value("summaryFreeze").toString(), QStringLiteral("B3"));
    // The grid freezes at D4: three person columns and three heading rows.
    QCOMPARE(back.value("gridFreeze").toString(), QStringLiteral("D4"));
    // Row 2 carries the dates from column D (1 March) to column 34, which is 4 + 30, for 31 March.
    // Row 3 has the weekday, 日 under Sunday.
    QCOMPARE(texts(back.value("gridHead").toArray()),
             (QStringList{"date:2015-03-01", "日", "date:2015-03-31"}));
    // 2 March: 正常上班 in the legend's first colour (stored 0x0000FF is red); 1 March a Sunday, shaded.
    QCOMPARE(texts(back.value("gridJia").toArray()), (QStringList{"正常上班", "FF0000", "E0E0E0", "FFFF80"}));
    // Header of Sunday 1 March and 乙's empty Saturday 7 March shaded; Sunday 8 March too.
    QCOMPARE(texts(back.value("gridShade").toArray()), (QStringList{"E0E0E0", "E0E0E0", "E0E0E0"}));
    QCOMPARE(texts(back.value("detail").toArray()),
             (QStringList{"甲", "date:2015-03-03", "星期二", "休假", "=SUM(A1)", "", ""}));
    // Detail dates are real date cells shown as yyyy-mm-dd.
    QCOMPARE(back.value("detailFormat").toString(), QStringLiteral("yyyy-mm-dd"));
    const QJsonArray widths = back.value("widths").toArray();
    // Grid column A is at least 4 wide and detail column E, the remark, at least 10.
    QVERIFY(widths.at(0).toDouble() >= 4);
    QVERIFY(widths.at(1).toDouble() >= 10);
}

void PeriodExportTest::pdfPagesCarryTheTotalsAndHeadings()
{
    // Enough employees for several pages of both tables.
    QStringList roster;
    // Ninety names 员工001 to 员工090, zero-padded to three digits, with 甲 added last.
    for (int i = 1; i <= 90; ++i)
        roster.append(QStringLiteral("员工%1").arg(i, 3, 10, QLatin1Char('0')));
    QString error;
    QVERIFY(
        StoreRoster(m_db->records(), roster.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n甲"), &error));
    const PeriodExport period = readMarch(*m_db);
    const QString path = m_dir.filePath(QStringLiteral("全员.pdf"));
    QVERIFY2(WriteExport(period, ExportFormat::Pdf, path, &error), qPrintable(error));
    const QStringList pages = ReadPdfPages(path);
    // Ninety-one people are enough for at least four pages across the two tables.
    QVERIFY(pages.size() >= 4);
    for (int i = 0; i < pages.size(); ++i) {
        const QString& page = pages.at(i);
        QVERIFY2(page.contains(QStringLiteral("2015年03月01日 至 2015年03月31日")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("员工")), qPrintable(page)); // the heading row on every page
        // Every page carries its number and the page count.
        QVERIFY(page.contains(QStringLiteral("第 %1 页，共 %2 页").arg(i + 1).arg(pages.size())));
    }
    // The summary ends with the total row; the sheet's last page holds the last employee's 31st.
    const int summaryEnd =
        int(std::find_if(pages.cbegin(), pages.cend(),
                         [](const QString& page) { return page.contains(QStringLiteral("合计")); }) -
            pages.cbegin());
    // The summary has to end before the last page, leaving room for the sheet.
    QVERIFY(summaryEnd < pages.size() - 1);
    const QString total = pages.at(summaryEnd).section(QStringLiteral("合计"), 1).section(u'\n', 0, 0);
    // The total equals 甲's own tally, since 丙 is no longer among the names stored in StoreRoster.
    QCOMPARE(total.simplified(), QStringLiteral("1 1 1 0 0 0 0 0 3 2"));
    // The page after the summary starts the sheet, whose heading reaches 3/31.
    QVERIFY(pages.at(summaryEnd + 1).contains(QStringLiteral("3/31")));
    QVERIFY(pages.last().contains(QStringLiteral("甲")));
}

void PeriodExportTest::failedOrCancelledExportLeavesNoFile_data()
{
    // Each format is run once with a failing file and once with a cancelled export.
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("csv fails") << ExportFormat::Csv << false;
    QTest::newRow("xlsx fails") << ExportFormat::Xlsx << false;
    QTest::newRow("csv cancelled") << ExportFormat::Csv << true;
    QTest::newRow("xlsx cancelled") << ExportFormat::Xlsx << true;
    QTest::newRow("pdf fails") << ExportFormat::Pdf << false;
    QTest::newRow("pdf cancelled") << ExportFormat::Pdf << true;
}

void PeriodExportTest::failedOrCancelledExportLeavesNoFile()
{
    QFETCH(ExportFormat, format);
    QFETCH(bool, cancel);
    const PeriodExport period = readMarch(*m_db);
    const QString path = m_dir.filePath(QStringLiteral("out.") + ExtensionOf(format));
    FakeFiles files;
    // For the failure rows, file operations under path fail. The cancel rows leave the files
    // working and stop through the callback instead.
    if (!cancel)
        files.failingPrefixes = {path};
    // While replaced is in scope, platform file access goes through the fake.
    platform::ScopedReplacement<platform::Files> replaced(&files);
    QString error;
    // The callback returns !cancel. For the failure rows it always says to keep going, so only the
    // failing file can stop the write.
    QVERIFY(!WriteExport(period, format, path, &error, [cancel] { return !cancel; }));
    QVERIFY(!error.isEmpty());
    if (cancel)
        QCOMPARE(error, QStringLiteral("导出已取消"));
    // Neither a failure nor a cancel may leave a partial file behind.
    QVERIFY(!QFile::exists(path));
}

void PeriodExportTest::cancelsWhileReadingAndWritingCsv()
{
    // 甲 with a record on each of 20,000 days: reading and writing ask several times on the way.
    QSqlQuery insert(m_db->connection().database());
    // The recursive CTE counts i from 0 to 19999 and inserts one row per day from 1 January 1960.
    // Dates use the same slash form that addRecord stores.
    QVERIFY(insert.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
                       "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) SELECT '甲', "
                       "strftime('%Y/%m/%d', '1960-01-01', '+' || i || ' days'), '1', '', "
                       "strftime('%Y-%m-%d 00:00:00', '1960-01-01', '+' || i || ' days') FROM n")));
    ExportSource source;
    QString error;
    QVERIFY2(LoadExportSource(m_db->connection().database(), &source, &error), qPrintable(error));
    const QDate first(1960, 1, 1);
    // last is 19999 days after first, so the period covers every inserted day.
    const QDate last = first.addDays(19999);
    int asked = 0;
    // asked is captured by reference. The first call returns true (asked 1) and the second false
    // (asked 2).
    const KeepGoing stopAtSecond = [&asked] { return ++asked < 2; };
    PeriodExport period;
    QVERIFY(!ReadPeriodExport(source, first, last, ExportTime, &period, &error, stopAtSecond));
    QCOMPARE(error, CancelledText);
    // Exactly two asks: the read stops at the second and asks no more.
    QCOMPARE(asked, 2);

    // With no callback, the full read succeeds and yields one detail row per day.
    QVERIFY2(ReadPeriodExport(source, first, last, ExportTime, &period, &error), qPrintable(error));
    QCOMPARE(period.details.size(), 20000);
    const QString path = m_dir.filePath(QStringLiteral("cancelled.csv"));
    // The counter is reset, so the write's asks are counted from zero.
    asked = 0;
    QVERIFY(!WriteCsvExport(period, path, &error, stopAtSecond));
    QCOMPARE(error, CancelledText);
    QCOMPARE(asked, 2); // stopped among the detail rows, before the file was written
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(PeriodExportTest)
#include "PeriodExportTest.moc"
