// Exports that print and exports that scale: the XLSX page setup and titles read back with
// openpyxl, detail rows beyond a sheet's rows carried on to further sheets, details streamed from
// the database writing the same file as held ones, and the PDF's month pages and text sizes read
// back with poppler's tools.

#include "export/CsvExport.h"
#include "export/ExportFormat.h"
#include "export/PdfExport.h"
#include "export/PeriodExport.h"
#include "roster/EmployeeList.h"
#include "support/ExportReader.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Two months are filled in: February is used by the multi-month tests, March by the rest.
const QDate February1(2015, 2, 1);
const QDate March1(2015, 3, 1);
const QDate March31(2015, 3, 31);
const QDateTime ExportTime(QDate(2015, 4, 1), QTime(8, 30));
const QString MarchText = QStringLiteral("2015年03月01日 至 2015年03月31日");
const QString FebruaryText = QStringLiteral("2015年02月01日 至 2015年02月28日");

// Selects which variant of the export source source() builds.
enum class Subject { Everyone, OneEmployee, Department };

QStringList texts(const QJsonArray& array)
{
    QStringList list;
    for (const QJsonValue& value : array)
        list.append(value.isString() ? value.toString() : value.toVariant().toString());
    return list;
}

// The height of the smallest word on the PDF's pages, in points (pdftotext's word boxes); 0 when
// the file cannot be read.
double smallestWordHeight(const QString& path)
{
    QProcess pdftotext;
    // -bbox makes pdftotext write every word with its box, and "-" sends that output to stdout.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The run is given up to 60 s; a timeout or a non-zero exit gives 0, which the caller's
    // minimum check rejects.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return 0;
    // The two groups capture each word's yMin and yMax, with xMax lying between them in
    // pdftotext's attribute order.
    static const QRegularExpression word(
        QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\""));
    double smallest = 0;
    auto matches = word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const double height = match.captured(2).toDouble() - match.captured(1).toDouble();
        // 0 means no word seen yet, so the first height starts the minimum; heights 9.2 and then
        // 7.1 leave 7.1.
        smallest = smallest == 0 ? height : std::min(smallest, height);
    }
    return smallest;
}

} // namespace

class ExportLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void xlsxSheetsAreSetUpToPrint_data();
    void xlsxSheetsAreSetUpToPrint();
    void titlesSayWhatWasExported_data();
    void titlesSayWhatWasExported();
    void detailRowsBeyondASheetGoOnToTheNext();
    void periodsBeyondTheSheetAreRefused_data();
    void periodsBeyondTheSheetAreRefused();
    void streamedDetailsWriteTheSameFile_data();
    void streamedDetailsWriteTheSameFile();
    void pdfGivesEachMonthItsPagesReadably();

private:
    ExportSource source(Subject subject = Subject::Everyone);
    PeriodExport read(const ExportSource& source, const QDate& first = March1, const QDate& last = March31);

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
};

// 甲, 乙 and 丙 on the roster; 甲 and 乙 with a category on every day of February and March 2015,
// some days with a remark.
void ExportLayoutTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
    QString error;
    QVERIFY(StoreRoster(m_db->records(), QStringLiteral("甲\r\n乙\r\n丙"), &error));
    for (QDate day = February1; day <= March31; day = day.addDays(1)) {
        const QString key = day.toString(QStringLiteral("yyyy/MM/dd"));
        QVERIFY(m_db->addRecord("甲", key, QString::number(day.day() % 8 + 1), day.day() == 6 ? "带病" : ""));
        QVERIFY(m_db->addRecord("乙", key, "1", day.day() == 9 ? "a,\"b\"" : ""));
    }
}

ExportSource ExportLayoutTest::source(Subject subject)
{
    ExportSource source;
    QString error;
    if (!LoadExportSource(m_db->connection().database(), &source, &error))
        qWarning() << error;
    // The one-employee source narrows both lists to the first person and names 甲 as its subject.
    if (subject == Subject::OneEmployee) {
        source.employees = {QStringLiteral("甲")};
        source.people = {source.people.first()};
        source.periodOnly = false;
        source.subject = QStringLiteral("甲");
    } else if (subject == Subject::Department) {
        source.people[1].department = QStringLiteral("销售部");
        source.department = QStringLiteral("销售部");
    }
    return source;
}

PeriodExport ExportLayoutTest::read(const ExportSource& source, const QDate& first, const QDate& last)
{
    QString error;
    PeriodExport period;
    // On failure this only warns, and the test's comparisons on the empty period fail instead.
    if (!ReadPeriodExport(source, first, last, ExportTime, &period, &error))
        qWarning() << error;
    return period;
}

void ExportLayoutTest::xlsxSheetsAreSetUpToPrint_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("titleRows");
    QTest::addColumn<QString>("titleColumns");
    QTest::addColumn<QString>("titleCells"); // the merged title
    QTest::addColumn<QString>("title");
    QTest::newRow("summary") << "全员汇总"
                             << "$1:$2"
                             << "$A:$A"
                             << "A1:M1"
                             << "全员汇总";
    QTest::newRow("grid") << "考勤表"
                          << "$1:$3"
                          << "$A:$A"
                          << "A1:AH1"
                          << "全员考勤表";
    QTest::newRow("details") << "考勤明细"
                             << "$1:$2"
                             << ""
                             << "A1:G1"
                             << "全员考勤明细";
}

void ExportLayoutTest::xlsxSheetsAreSetUpToPrint()
{
    QFETCH(QString, sheet);
    QFETCH(QString, titleRows);
    QFETCH(QString, titleColumns);
    QFETCH(QString, titleCells);
    QFETCH(QString, title);
    const QString path = m_dir.filePath(QStringLiteral("print.xlsx"));
    QString error;
    QVERIFY2(WriteExport(read(source()), ExportFormat::Xlsx, path, &error), qPrintable(error));
    // A missing fitToWidth or fitToHeight is read as 1, the default for the format.
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1])[sys.argv[2]]
p = s.page_setup
print(json.dumps({
  'orientation': p.orientation, 'paper': str(p.paperSize),
  'fit': [str(1 if p.fitToWidth is None else p.fitToWidth), str(1 if p.fitToHeight is None else p.fitToHeight),
          bool(s.sheet_properties.pageSetUpPr.fitToPage)],
  'rows': s.print_title_rows or '', 'columns': s.print_title_cols or '',
  'header': s.oddHeader.center.text or '', 'footer': s.oddFooter.center.text or '',
  'merged': [str(r) for r in s.merged_cells.ranges], 'title': s['A1'].value,
}))
)");
    const QJsonObject back = RunPythonReader(script, {path, sheet}, &error).object();
    QVERIFY2(!back.isEmpty(), qPrintable(error));
    QCOMPARE(back.value("orientation").toString(), QStringLiteral("landscape"));
    QCOMPARE(back.value("paper").toString(), QStringLiteral("9")); // A4
    // The sheet is fitted to one page wide, and a height of 0 leaves the page count down the sheet
    // free.
    QCOMPARE(texts(back.value("fit").toArray()),
             (QStringList{"1", "0", "true"})); // 1 is the format's default
    QCOMPARE(back.value("rows").toString(), titleRows);
    QCOMPARE(back.value("columns").toString(), titleColumns);
    QCOMPARE(back.value("header").toString(), title + u' ' + MarchText);
    // &P and &N are the spreadsheet header codes for the page number and the page count.
    QCOMPARE(back.value("footer").toString(), QStringLiteral("第 &P 页，共 &N 页"));
    QCOMPARE(texts(back.value("merged").toArray()), QStringList{titleCells});
    // The A1 title joins its parts with full-width spaces and ends with the fixed ExportTime.
    QCOMPARE(back.value("title").toString(),
             title + u'　' + MarchText + QStringLiteral("　导出时间 2015-04-01 08:30"));
}

void ExportLayoutTest::titlesSayWhatWasExported_data()
{
    QTest::addColumn<Subject>("subject");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("employees");
    QTest::newRow("everyone") << Subject::Everyone << "全员汇总" << QStringList{"甲", "乙", "丙"};
    QTest::newRow("one employee") << Subject::OneEmployee << "甲汇总" << QStringList{"甲"};
    // Only 乙 is left, because source() gives only the second person the department 销售部.
    QTest::newRow("department") << Subject::Department << "销售部汇总" << QStringList{"乙"};
}

void ExportLayoutTest::titlesSayWhatWasExported()
{
    QFETCH(Subject, subject);
    QFETCH(QString, title);
    QFETCH(QStringList, employees);
    const PeriodExport period = read(source(subject));
    QCOMPARE(period.employees, employees);
    QString error;
    const QString csv = m_dir.filePath(QStringLiteral("title.csv"));
    QVERIFY2(WriteExport(period, ExportFormat::Csv, csv, &error), qPrintable(error));
    const QJsonArray rows = ReadCsvBack(csv, &error).object().value("rows").toArray();
    // The same title must open the CSV, name the first XLSX sheet and appear on the first PDF
    // page.
    QCOMPARE(rows.at(0).toArray().at(0).toString(), title);
    const QString xlsx = m_dir.filePath(QStringLiteral("title.xlsx"));
    QVERIFY2(WriteExport(period, ExportFormat::Xlsx, xlsx, &error), qPrintable(error));
    const QJsonDocument sheets = RunPythonReader(
        QStringLiteral(
            "import json, sys, openpyxl\nprint(json.dumps(openpyxl.load_workbook(sys.argv[1]).sheetnames))"),
        {xlsx}, &error);
    QCOMPARE(texts(sheets.array()).value(0), title);
    const QString pdf = m_dir.filePath(QStringLiteral("title.pdf"));
    QVERIFY2(WriteExport(period, ExportFormat::Pdf, pdf, &error), qPrintable(error));
    const QString firstPage = ReadPdfPages(pdf).value(0);
    QVERIFY2(firstPage.contains(title + u' '), qPrintable(firstPage));
}

void ExportLayoutTest::detailRowsBeyondASheetGoOnToTheNext()
{
    // Six rows a sheet: the title, the headings and four detail rows; March has 62 details.
    const PeriodExport period = read(source());
    const QString path = m_dir.filePath(QStringLiteral("split.xlsx"));
    QString error;
    // XlsxLimits gives rows and then columns; 62 details at four per sheet need 16 sheets, since
    // 62 / 4 = 15.5.
    QVERIFY2(WriteXlsxExport(period, path, &error, {}, XlsxLimits{6, 16384}), qPrintable(error));
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
details = [n for n in book.sheetnames if n.startswith('考勤明细')]
rows = [[str(c.value) for c in r[:2]] for n in details for r in book[n].iter_rows(min_row=3)]
print(json.dumps({'sheets': details, 'rows': rows, 'most': max(book[n].max_row for n in details)}))
)");
    const QJsonObject back = RunPythonReader(script, {path}, &error).object();
    QVERIFY2(!back.isEmpty(), qPrintable(error));
    const QStringList sheets = texts(back.value("sheets").toArray());
    QCOMPARE(sheets.size(), 16);
    QCOMPARE(sheets.at(1), QStringLiteral("考勤明细2"));
    QCOMPARE(back.value("most").toInt(), 6);
    const QJsonArray rows = back.value("rows").toArray();
    QCOMPARE(rows.size(), 62);
    // The details are ordered by employee and then by day, so 乙's first row follows 甲's 31 March
    // rows at index 31; dates come back as date-time cells.
    QCOMPARE(texts(rows.at(0).toArray()), (QStringList{"甲", "2015-03-01 00:00:00"}));
    QCOMPARE(texts(rows.at(31).toArray()), (QStringList{"乙", "2015-03-01 00:00:00"}));
    QCOMPARE(texts(rows.at(61).toArray()), (QStringList{"乙", "2015-03-31 00:00:00"}));
}

void ExportLayoutTest::periodsBeyondTheSheetAreRefused_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("says");
    // 33 columns are too few for a 31-day grid, and 5 rows too few for a 3-employee summary.
    QTest::newRow("days past the columns")
        << 1048576 << 33 << "时间段共 31 天，考勤表超出 XLSX 工作表 33 列的上限";
    QTest::newRow("employees past the rows") << 5 << 16384 << "共 3 名员工，汇总超出 XLSX 工作表 5 行的上限";
}

void ExportLayoutTest::periodsBeyondTheSheetAreRefused()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, says);
    const QString path = m_dir.filePath(QStringLiteral("refused.xlsx"));
    QString error;
    QVERIFY(!WriteXlsxExport(read(source()), path, &error, {}, XlsxLimits{rows, columns}));
    // The message must open with the cause and mention CSV, and the refused export must leave no
    // file behind.
    QVERIFY2(error.startsWith(says) && error.contains(QStringLiteral("CSV")), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

void ExportLayoutTest::streamedDetailsWriteTheSameFile_data()
{
    QTest::addColumn<Subject>("subject");
    // held caps the detail rows kept in memory: 0 keeps none, and 10 is below the 118 rows of
    // everyone over February and March.
    QTest::addColumn<int>("held"); // detail rows held at most
    QTest::newRow("everyone, none held") << Subject::Everyone << 0;
    QTest::newRow("everyone, past the limit") << Subject::Everyone << 10;
    QTest::newRow("one employee, none held") << Subject::OneEmployee << 0;
}

void ExportLayoutTest::streamedDetailsWriteTheSameFile()
{
    QFETCH(Subject, subject);
    QFETCH(int, held);
    ExportSource streamed = source(subject);
    streamed.heldDetailLimit = held;
    const PeriodExport whole = read(source(subject), February1, March31);
    // The local variable named read hides the member function, so the method is called through
    // this.
    const PeriodExport read = this->read(streamed, February1, March31);
    // A streamed period holds no rows but still counts them.
    QVERIFY(!read.detailsHeld && read.details.isEmpty());
    QCOMPARE(read.detailCount, whole.details.size());
    QByteArray wholeBytes;
    QByteArray readBytes;
    // The CSV bytes must be the same whether the details were held or streamed.
    QVERIFY(CsvOfPeriod(whole, &wholeBytes));
    QVERIFY(CsvOfPeriod(read, &readBytes));
    QCOMPARE(readBytes, wholeBytes);
}

void ExportLayoutTest::pdfGivesEachMonthItsPagesReadably()
{
    // Two months of every day marked: each month's sheet on pages of its own, its text no smaller
    // than 7 pt, each employee's tallies beside the days and the month's remarks under them.
    const PeriodExport period = read(source(), February1, March31);
    const QString path = m_dir.filePath(QStringLiteral("months.pdf"));
    QString error;
    QVERIFY2(WriteExport(period, ExportFormat::Pdf, path, &error), qPrintable(error));
    const QStringList pages = ReadPdfPages(path);
    // The summary comes first, then one page each for February and March.
    QCOMPARE(pages.size(), 3); // the summary, February, March
    QVERIFY(pages.at(0).contains(QStringLiteral("2015年02月01日 至 2015年03月31日")));
    const QString& february = pages.at(1);
    const QString& march = pages.at(2);
    QVERIFY2(february.contains(FebruaryText) && !february.contains(QStringLiteral("3/1")),
             qPrintable(february));
    QVERIFY2(march.contains(MarchText) && march.contains(QStringLiteral("3/31")), qPrintable(march));
    // 乙: 1 on every day; the tallies end the row: 28 of the first category, 28 days.
    const QString yi = february.section(QStringLiteral("乙"), 1).section(u'\n', 0, 0).simplified();
    QVERIFY2(yi.endsWith(QStringLiteral(" 28 28")), qPrintable(yi));
    QStringList remarks;
    // Only the lines carrying the two remark texts are collected, with their whitespace collapsed.
    for (const QString& line : march.split(u'\n'))
        if (line.contains(QStringLiteral("带病")) || line.contains(QStringLiteral("a,\"b\"")))
            remarks.append(line.simplified());
    QCOMPARE(remarks, (QStringList{"3/6 甲 带病", "3/9 乙 a,\"b\""}));
    const double smallest = smallestWordHeight(path);
    // A failed pdftotext run returns 0, which also fails this check against 6.5.
    QVERIFY2(smallest >= 6.5, qPrintable(QString::number(smallest)));
}

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(ExportLayoutTest)
#include "ExportLayoutTest.moc"
