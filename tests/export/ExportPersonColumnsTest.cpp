// 工号 and 部门 beside every person an exported file lists (the summary, the day grid and the detail
// rows), taken from the employee records; empty for a name without a record. The files are read
// back by independent readers (Python's csv module, openpyxl and pdftotext).

#include "export/CsvExport.h"
#include "export/ExportFormat.h"
#include "export/PdfExport.h"
#include "export/PeriodExport.h"
#include "store/EmployeeStore.h"
#include "support/ExportReader.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The export covers the whole of March 2015, and every record that fill adds falls inside it.
const QDate March1(2015, 3, 1);
const QDate March31(2015, 3, 31);
// The export time is fixed, so the files' title cells are the same on every run.
const QDateTime ExportTime(QDate(2015, 4, 1), QTime(8, 30));
// Of 甲, 乙 and 丙.
const QStringList StaffNumbers = {"A-001", "", ""};
// These line up by index with the names 甲, 乙 and 丙 in fill. So 乙 has neither value and 丙 has a 部门
// but no 工号.
const QStringList Departments = {"行政部", "", "生产部"};

// Flattens one JSON row into strings. String values are kept as they are; any other value goes
// through QVariant, so a number a reader returns compares as its text.
QStringList texts(const QJsonArray& array)
{
    QStringList list;
    for (const QJsonValue& value : array)
        list.append(value.isString() ? value.toString() : value.toVariant().toString());
    return list;
}

} // namespace

// QTest calls init before each test function, so each one starts from a new, empty database. The
// file names in m_dir are reused and overwritten.
class ExportPersonColumnsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void csvDetailRowsEndWithThem();
    void xlsxSheetsListThem();
    void pdfSheetListsThemWhenKnown();

private:
    // 甲 with 工号 and 部门, 乙 with neither, 丙 with a 部门 alone; a record each in March, and one
    // of a name that is no employee.
    bool fill(const QStringList& staffNumbers, const QStringList& departments);
    PeriodExport readMarch();

    // Replaced on every init. Resetting the unique_ptr drops the previous database before the next
    // test fills its own.
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
};

// QVERIFY2 stops the test here with the database's own error text if it could not be set up.
void ExportPersonColumnsTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
}

// staffNumbers and departments need at least three entries each, because at(i) is read for i 0 to
// 2.
bool ExportPersonColumnsTest::fill(const QStringList& staffNumbers, const QStringList& departments)
{
    QString error;
    QSqlDatabase db = m_db->connection().database();
    Employees stored;
    if (!ReadEmployees(db, &stored, &error)) {
        qWarning() << error;
        return false;
    }
    Employees edited;
    const QStringList names = {"甲", "乙", "丙"};
    for (int i = 0; i < names.size(); ++i) {
        Employee e;
        e.name = names.at(i);
        e.staffNumber = staffNumbers.at(i);
        e.department = departments.at(i);
        edited.append(e);
    }
    bool conflict = false;
    // The change goes in as the employees read just before and the edited list of three. Only the
    // return value decides success here.
    if (!StoreEmployeeChange(db, {stored, edited}, March31, &conflict, &error)) {
        qWarning() << error;
        return false;
    }
    // The && chain stops at the first insert that fails. Codes "1", "2" and "3" come back as 正常上班,
    // 休假 and 请假 in the expected rows. 不在名单 has a record but no employee entry.
    return m_db->addRecord("甲", "2015/03/02", "1", "") && m_db->addRecord("乙", "2015/03/03", "2", "半天") &&
           m_db->addRecord("丙", "2015/03/04", "3", "") && m_db->addRecord("不在名单", "2015/03/05", "1", "");
}

// If loading or reading fails, the error is only logged and the default or partly filled period is
// returned. The caller's comparisons then fail instead of this helper.
PeriodExport ExportPersonColumnsTest::readMarch()
{
    ExportSource source;
    QString error;
    PeriodExport period;
    if (!LoadExportSource(m_db->connection().database(), &source, &error) ||
        !ReadPeriodExport(source, March1, March31, ExportTime, &period, &error))
        qWarning() << error;
    return period;
}

void ExportPersonColumnsTest::csvDetailRowsEndWithThem()
{
    // The summary has them after the name; the detail rows after the columns older files had, a
    // text a spreadsheet would take for a formula guarded as in every other cell.
    QVERIFY(fill(StaffNumbers, Departments));
    const PeriodExport period = readMarch();
    const QString path = m_dir.filePath(QStringLiteral("全员.csv"));
    QString error;
    QVERIFY2(WriteExport(period, ExportFormat::Csv, path, &error), qPrintable(error));
    // The reader's JSON holds the parsed rows under "rows". An empty array means it failed, and
    // error says why.
    const QJsonArray rows = ReadCsvBack(path, &error).object().value("rows").toArray();
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    // Rows 2 to 4 are the summary lines of 甲, 乙 and 丙 in roster order. Only their first three
    // cells, name, 工号 and 部门, are checked.
    QCOMPARE(texts(rows.at(2).toArray()).mid(0, 3), (QStringList{"甲", "A-001", "行政部"}));
    QCOMPARE(texts(rows.at(4).toArray()).mid(0, 3), (QStringList{"丙", "", "生产部"}));
    QCOMPARE(texts(rows.at(8).toArray()),
             (QStringList{"员工", "日期", "星期", "考勤情况", "备注", "工号", "部门"}));
    QCOMPARE(texts(rows.at(9).toArray()),
             (QStringList{"甲", "2015-03-02", "星期一", "正常上班", "", "A-001", "行政部"}));
    QCOMPARE(texts(rows.at(10).toArray()),
             (QStringList{"乙", "2015-03-03", "星期二", "休假", "半天", "", ""}));
    QCOMPARE(texts(rows.at(11).toArray()),
             (QStringList{"丙", "2015-03-04", "星期三", "请假", "", "", "生产部"}));
    // Twelve rows are rows 0 to 8 plus one detail row each for 甲, 乙 and 丙. The record of 不在名单
    // gives no detail row.
    QCOMPARE(rows.size(), 12);
}

void ExportPersonColumnsTest::xlsxSheetsListThem()
{
    QVERIFY(fill(StaffNumbers, Departments));
    const PeriodExport period = readMarch();
    const QString path = m_dir.filePath(QStringLiteral("全员.xlsx"));
    QString error;
    QVERIFY2(WriteExport(period, ExportFormat::Xlsx, path, &error), qPrintable(error));
    // Cells are read by fixed row and column ranges. Date cells come back as "date:" plus an ISO
    // date, so a real date cell is told apart from text. Grid row 3 is skipped; rows 4 to 6 are
    // the people.
    static const QString script = QStringLiteral(R"(
import json, sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
def text(v):
    if isinstance(v, datetime.datetime): return 'date:' + v.date().isoformat()
    return '' if v is None else str(v)
def row(sheet, r, first, last): return [text(sheet.cell(r, c).value) for c in range(first, last + 1)]
s, g, d = book['全员汇总'], book['考勤表'], book['考勤明细']
print(json.dumps({
  'summary': [row(s, r, 1, 3) for r in (2, 3, 4, 5)],
  'grid': [row(g, r, 1, 5) for r in (2, 4, 5, 6)], 'gridFreeze': g.freeze_panes,
  'detail': [row(d, r, 1, 7) for r in (2, 3, 4, 5)],
  'widths': [g.column_dimensions['C'].width, d.column_dimensions['G'].width],
}))
)");
    const QJsonObject back = RunPythonReader(script, {path}, &error).object();
    QVERIFY2(!back.isEmpty(), qPrintable(error));
    const QList<QStringList> summary = {
        {"员工", "工号", "部门"}, {"甲", "A-001", "行政部"}, {"乙", "", ""}, {"丙", "", "生产部"}};
    // Column D of the grid is 1 March, so 甲's 正常上班 on 2 March lands in column E.
    const QList<QStringList> grid = {{"员工", "工号", "部门", "date:2015-03-01", "date:2015-03-02"},
                                     {"甲", "A-001", "行政部", "", "正常上班"},
                                     {"乙", "", "", "", ""},
                                     {"丙", "", "生产部", "", ""}};
    const QList<QStringList> detail = {{"员工", "日期", "星期", "考勤情况", "备注", "工号", "部门"},
                                       {"甲", "date:2015-03-02", "星期一", "正常上班", "", "A-001", "行政部"},
                                       {"乙", "date:2015-03-03", "星期二", "休假", "半天", "", ""},
                                       {"丙", "date:2015-03-04", "星期三", "请假", "", "", "生产部"}};
    // The row count is compared first, so that expected.at(r) stays in range in the inner loop.
    for (const auto& [key, expected] : {std::pair{"summary", summary}, {"grid", grid}, {"detail", detail}}) {
        const QJsonArray rows = back.value(QLatin1String(key)).toArray();
        QCOMPARE(rows.size(), expected.size());
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(texts(rows.at(r).toArray()), expected.at(r));
    }
    QCOMPARE(back.value("gridFreeze").toString(), QStringLiteral("D4")); // 员工, 工号 and 部门 stay in sight
    const QJsonArray widths = back.value("widths").toArray();
    QVERIFY(widths.at(0).toDouble() >= 6); // as wide as 行政部
    // Column G of the detail sheet, 部门, must also fit 行政部.
    QVERIFY(widths.at(1).toDouble() >= 6);
}

// init is called by hand on each pass because QTest runs it once per test function. The second
// pass would otherwise add its employees and records to the first one's.
void ExportPersonColumnsTest::pdfSheetListsThemWhenKnown()
{
    // With someone's 工号 or 部门 known the sheet has the columns; a list of names alone has not.
    for (const bool known : {true, false}) {
        init();
        // The second pass stores all three names with an empty 工号 and 部门.
        QVERIFY(known ? fill(StaffNumbers, Departments) : fill({"", "", ""}, {"", "", ""}));
        const PeriodExport period = readMarch();
        const QString path = m_dir.filePath(QStringLiteral("全员.pdf"));
        QString error;
        QVERIFY2(WriteExport(period, ExportFormat::Pdf, path, &error), qPrintable(error));
        const QStringList pages = ReadPdfPages(path);
        QCOMPARE(pages.size(), 2); // the summary, then the sheet
        const QString& sheet = pages.at(1);
        // The sheet's day columns reach 31 March.
        QVERIFY2(sheet.contains(QStringLiteral("3/31")), qPrintable(sheet));
        QCOMPARE(sheet.contains(QStringLiteral("工号")), known);
        // Takes the text after the first 甲 up to the end of its line, with runs of whitespace
        // collapsed. With the columns present, it begins "A-001 行政部 ".
        const QString jia = sheet.section(QStringLiteral("甲"), 1).section(u'\n', 0, 0).simplified();
        QCOMPARE(jia.startsWith(QStringLiteral("A-001 行政部 ")), known);
        // 甲's 2 March entry appears in both passes, with or without the person columns.
        QVERIFY2(jia.contains(QStringLiteral("正常上班")), qPrintable(jia));
    }
}

QTEST_MAIN(ExportPersonColumnsTest)
#include "ExportPersonColumnsTest.moc"
