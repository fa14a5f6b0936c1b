// Reading tables from XLSX and CSV files: good workbooks as a spreadsheet program and as a
// hand-made zip lay them out, each text encoding of CSV, and hostile files that must be refused
// with a message in Chinese.

#include "tables/CsvReader.h"
#include "tables/TableFile.h"
#include "tables/XlsxReader.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <minizip/zip.h>

using namespace vantrel;

namespace
{

using Entries = QList<QPair<QString, QByteArray>>;

// A zip archive of `entries`, deflated, written by minizip.
QByteArray zipOf(const Entries& entries)
{
    // The archive goes through a real temporary file because zipOpen64 takes a path; the folder is
    // removed when this function returns, after the bytes are read back.
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("made.zip")).toLocal8Bit();
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info = {};
        // Each entry is deflated at best compression, and the final 1 asks minizip for ZIP64
        // fields.
        zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_BEST_COMPRESSION, 1);
        zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Sheet n gets sheetId n and relation id rIdn, counted from 1; date1904 switches the workbook to
// the 1904 date system.
QByteArray workbookXml(const QStringList& sheets, bool date1904 = false)
{
    QByteArray xml = "<?xml version=\"1.0\"?><workbook "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    xml += date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
    xml += "<sheets>";
    for (int i = 0; i < sheets.size(); ++i)
        xml += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                   .arg(sheets[i])
                   .arg(i + 1)
                   .toUtf8();
    return xml + "</sheets></workbook>";
}

// Ids rId1 to rIdN point at worksheets/sheet1.xml to sheetN.xml, matching the r:id values
// workbookXml writes, plus the shared strings and styles parts.
QByteArray relationsXml(int sheets)
{
    QByteArray xml = "<?xml version=\"1.0\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    for (int i = 1; i <= sheets; ++i)
        xml += "<Relationship Id=\"rId" + QByteArray::number(i) + "\" Type=\"" + type +
               "worksheet\" Target=\"worksheets/sheet" + QByteArray::number(i) + ".xml\"/>";
    xml += "<Relationship Id=\"rS\" Type=\"" + type + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    xml += "<Relationship Id=\"rT\" Type=\"" + type + "styles\" Target=\"styles.xml\"/>";
    return xml + "</Relationships>";
}

// Style 1 is the built-in date format 14, style 2 a custom Chinese date, style 3 a time of day
// without a date part, style 4 a plain number.
const QByteArray StylesXml =
    "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" "
    "formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"[Red]h:mm\"/></numFmts>"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf "
    "numFmtId=\"165\"/>"
    "<xf numFmtId=\"2\"/></cellXfs></styleSheet>";

// Indices used by the sheets: 0 姓名, 1 工号, 2 张三 split into two runs with a phonetic guide, 3 销售部
// with its spaces kept by xml:space.
const QByteArray SharedStringsXml =
    "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<si><t>姓名</t></si><si><t>工号</t></si><si><r><t>张</t></r><r><rPr><b/></rPr><t>三</t></r>"
    "<rPh sb=\"0\" eb=\"1\"><t>ちょう</t></rPh></si><si><t xml:space=\"preserve\"> 销售部 </t></si></sst>";

// after lands between sheetData and the closing tag, where mergeCells goes.
QByteArray sheetXml(const QByteArray& rows, const QByteArray& after = {})
{
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData>" + after + "</worksheet>";
}

// A workbook of the given sheets (the first named 名单, the others 表2, 表3, …).
QByteArray workbookOf(const QList<QByteArray>& sheets, bool date1904 = false)
{
    QStringList names = {QStringLiteral("名单")};
    for (int i = 1; i < sheets.size(); ++i)
        names.append(QStringLiteral("表%1").arg(i + 1));
    Entries entries = {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                       {QStringLiteral("xl/workbook.xml"), workbookXml(names, date1904)},
                       {QStringLiteral("xl/_rels/workbook.xml.rels"), relationsXml(int(sheets.size()))},
                       {QStringLiteral("xl/sharedStrings.xml"), SharedStringsXml},
                       {QStringLiteral("xl/styles.xml"), StylesXml}};
    for (int i = 0; i < sheets.size(); ++i)
        entries.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets[i]});
    return zipOf(entries);
}

// TableCell is built as shown text, whether it is numeric, the value and the date; date shows the
// day in ISO form with the serial as its value.
TableCell text(const QString& value)
{
    return TableCell{value, false, 0, {}};
}

TableCell number(double value, const QString& shown)
{
    return TableCell{shown, true, value, {}};
}

TableCell date(double serial, const QDate& day)
{
    return TableCell{day.toString(Qt::ISODate), true, serial, day};
}

// Rows 1 to count each hold one inline string 员工n with no cell reference, so it falls in column A;
// 48 bytes a row only sizes the reserve.
QByteArray manyRows(int count)
{
    QByteArray rows;
    rows.reserve(count * 48);
    for (int r = 1; r <= count; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>员工" +
                QByteArray::number(r) + "</t></is></c></row>";
    return rows;
}

QByteArray compoundFile(const QByteArray& streamName)
{
    // The eight signature bytes and 504 zeros put the stream name at offset 512, with 1024 zero
    // bytes after it; only that name differs between the .xls and password rows.
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes += QByteArray(504, '\0');
    bytes += streamName;
    return bytes + QByteArray(1024, '\0');
}

// Each ASCII byte is followed by a zero byte, giving UTF-16LE, so Workbook becomes 16 bytes.
QByteArray utf16Name(const char* name)
{
    QByteArray bytes;
    for (const char* c = name; *c; ++c)
        bytes += QByteArray(1, *c) + QByteArray(1, '\0');
    return bytes;
}

} // namespace

class TableReadTest : public QObject
{
    Q_OBJECT
private slots:
    void goodWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("sheet");
        // Each row gives a workbook, the sheet to read (empty for the default) and the expected
        // table; in the first, B2 holds only a style, so row 2 is dropped like absent row 3, the
        // missing D4 becomes an empty cell between C4 and E4, and C4's style 4 keeps it a number.
        QTest::addColumn<Table>("expected");

        // Shared strings (runs joined, phonetic guides left out, spaces kept), an inline string,
        // numbers, and cells placed by their reference across empty ones; empty rows are left out.
        QTest::newRow("strings, numbers and gaps")
            << workbookOf({sheetXml(
                   "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
                   "<row r=\"2\" spans=\"1:3\"><c r=\"B2\" s=\"3\"/></row>"
                   "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>2</v></c><c r=\"B4\" t=\"s\"><v>3</v></c>"
                   "<c r=\"C4\" s=\"4\"><v>1001</v></c><c r=\"E4\" t=\"inlineStr\"><is><t>备</t></is></c>"
                   "</row>")})
            << QString()
            << Table{{TableRow{1, {text(QStringLiteral("姓名")), {}, text(QStringLiteral("工号"))}},
                      TableRow{4,
                               {text(QStringLiteral("张三")),
                                text(QStringLiteral(" 销售部 ")),
                                number(1001, QStringLiteral("1001")),
                                {},
                                text(QStringLiteral("备"))}}}};
        // Dates by the built-in format and a custom Chinese one; a time of day is a number.
        QTest::newRow("dates by their style")
            << workbookOf({sheetXml(
                   "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>46082</v></c><c r=\"B1\" s=\"2\"><v>46082.5</v></c>"
                   "<c r=\"C1\" s=\"3\"><v>0.5</v></c><c r=\"D1\"><v>46082</v></c></row>")})
            << QString()
            << Table{
                   {TableRow{1,
                             {date(46082, QDate(2026, 3, 1)), date(46082.5, QDate(2026, 3, 1)),
                              number(0.5, QStringLiteral("0.5")), number(46082, QStringLiteral("46082"))}}}};
        // Serial 46082 in the 1900 system and 44620 in the 1904 system both expect 1 March 2026,
        // since the systems are 1462 days apart; in the row above, B1's half day is dropped from
        // the date while C1's time-only format keeps 0.5 a number.
        QTest::newRow("the 1904 date system")
            << workbookOf({sheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>44620</v></c></row>")}, true)
            << QString() << Table{{TableRow{1, {date(44620, QDate(2026, 3, 1))}}}};
        // A formula's last value is what the cell holds; of merged cells only the first has one.
        QTest::newRow("formulas and merged cells")
            << workbookOf({sheetXml(
                   "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>A2&amp;\"\"</f><v>李四</v></c>"
                   "<c r=\"B1\"><f>1+1</f><v>2</v></c><c r=\"C1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                   "</row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c><c r=\"B2\"/></row>",
                   "<mergeCells count=\"1\"><mergeCell ref=\"A2:B2\"/></mergeCells>")})
            << QString()
            << Table{{TableRow{1,
                               {text(QStringLiteral("李四")), number(2, QStringLiteral("2")),
                                text(QStringLiteral("#DIV/0!"))}},
                      TableRow{2, {text(QStringLiteral(" 销售部 "))}}}};
        // The formula row above expects the cached values, with #DIV/0! kept as text and the
        // merged B2 adding no cell; here 表2 picks the second sheet, whose B3 gives row 3 an empty
        // first cell.
        QTest::newRow("the sheet asked for")
            << workbookOf(
                   {sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
                    sheetXml("<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>第二张</t></is></c></row>")})
            << QStringLiteral("表2") << Table{{TableRow{3, {{}, text(QStringLiteral("第二张"))}}}};
        // The usual shapes of cells beside variants of them that are read element by element:
        // references, kept spaces, runs, a formula after its value, white space in end tags and
        // line ends.
        QTest::newRow("cells of every shape")
            << workbookOf({sheetXml(
                   "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b&#x4E2D;</t></is></c>"
                   "<c r=\"B1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> 甲 </t></is></c>"
                   "<c r=\"C1\" t=\"inlineStr\"><is><r><t>乙</t></r><r><t>丙</t></r></is></c>"
                   "<c r=\"D1\"><v> 12 </v></c><c r=\"E1\"><v>7</v><f>3+4</f></c>"
                   "<c r=\"F1\" t=\"inlineStr\"><is><t>丁</t></is ></c><c r=\"G1\"><v>3</v ></c>"
                   "<c r=\"H1\" t=\"inlineStr\"><is><t>上\r\n下</t></is></c>"
                   "<c r=\"I1\" t=\"inlineStr\"><v>5</v></c><c r=\"J1\"><is><t>戊</t></is></c></row>")})
            << QString()
            << Table{{TableRow{1,
                               {text(QStringLiteral("a&b中")), text(QStringLiteral(" 甲 ")),
                                text(QStringLiteral("乙丙")), number(12, QStringLiteral("12")),
                                number(7, QStringLiteral("7")), text(QStringLiteral("丁")),
                                number(3, QStringLiteral("3")), text(QStringLiteral("上\n下"))}}}};
        // Texts repeated down columns among many different ones, short and long, each cell
        // with its own.
        QByteArray rows;
        // The shapes row above expects D1's padded value read as 12, H1's line end as a single \n,
        // and nothing past H1, as I1 and J1 each pair a type with the other type's content; below,
        // 600 rows of three unreferenced inline strings fill columns A to C.
        Table repeated;
        // 19 characters of three UTF-8 bytes each, 57 bytes.
        const QString longText = QStringLiteral("一段超过三十个字节的很长很长的备注文字");
        for (int r = 1; r <= 600; ++r) {
            const QString name = QStringLiteral("员工%1").arg(r);
            // r % 7 cycles through seven departments, so each repeats every seventh row.
            const QString department = QStringLiteral("部门%1").arg(r % 7);
            // Rows where r is a multiple of 3 get the note plus their number, so row 3 ends in 3;
            // all other rows share the same note.
            const QString note = r % 3 ? longText : longText + QString::number(r);
            rows += QStringLiteral("<row r=\"%1\"><c t=\"inlineStr\"><is><t>%2</t></is></c>"
                                   "<c t=\"inlineStr\"><is><t>%3</t></is></c>"
                                   "<c t=\"inlineStr\"><is><t>%4</t></is></c></row>")
                        .arg(r)
                        .arg(name, department, note)
                        .toUtf8();
            // The expected table is built in step with the XML, one TableRow per row number.
            repeated.rows.append(TableRow{r, {text(name), text(department), text(note)}});
        }
        QTest::newRow("repeated texts") << workbookOf({sheetXml(rows)}) << QString() << repeated;
    }
    void goodWorkbooks()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, sheet);
        QFETCH(Table, expected);
        Table table;
        QString error;
        QVERIFY2(ReadXlsxTable(workbook, sheet, &table, &error), qPrintable(error));
        // Rows are compared one by one before the counts, so a failure reports the first row that
        // differs rather than only a count.
        for (int r = 0; r < qMin(table.rows.size(), expected.rows.size()); ++r)
            QCOMPARE(table.rows[r], expected.rows[r]);
        QCOMPARE(table.rows.size(), expected.rows.size());
    }

    // A workbook another program wrote (openpyxl): shared strings, a date, a number kept as text,
    // a merged range and the second of two sheets.
    void aWorkbookFromAnotherWriter()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("other.xlsx"));
        // The list sits on a second sheet after a cover sheet, 007 is written as a string, 12 as a
        // number, 李四 has no date, and A4:C4 is merged with a value only in A4.
        const QString script = QStringLiteral("import sys, datetime, openpyxl\n"
                                              "book = openpyxl.Workbook()\n"
                                              "book.active.title = '封面'\n"
                                              "sheet = book.create_sheet('名单')\n"
                                              "sheet.append(['姓名', '工号', '入职日期'])\n"
                                              "sheet.append(['张三', '007', datetime.date(2026, 3, 1)])\n"
                                              "sheet.append(['李四', 12, None])\n"
                                              "sheet.merge_cells('A4:C4')\n"
                                              "sheet['A4'] = '合并'\n"
                                              "book.save(sys.argv[1])\n");
        QProcess python;
        // Debian's own python3, where openpyxl is installed, before any other on the path.
        const QString program = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
        python.start(program, {QStringLiteral("-c"), script, path});
        // When python3 or openpyxl is missing, or the script runs past 60 seconds, the test is
        // skipped with python's error output.
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("python3 with openpyxl is missing (scripts/setup): ") +
                             QString::fromUtf8(python.readAllStandardError())));
        Table table;
        QString error;
        QVERIFY2(ReadTableFile(path, QStringLiteral("名单"), &table, &error), qPrintable(error));
        // Header, two people and the merged row, whose covered B4 and C4 add no cells.
        QCOMPARE(table.rows.size(), 4);
        QCOMPARE(table.rows[1].cell(1).text, QStringLiteral("007"));
        QCOMPARE(table.rows[1].cell(2).date, QDate(2026, 3, 1));
        QCOMPARE(table.rows[2].cell(1), number(12, QStringLiteral("12")));
        QCOMPARE(table.rows[3], (TableRow{4, {text(QStringLiteral("合并"))}}));
    }

    void sheetsAreListedInWorkbookOrder()
    {
        QStringList names;
        QString error;
        QVERIFY2(ReadXlsxSheetNames(workbookOf({sheetXml({}), sheetXml({}), sheetXml({})}), &names, &error),
                 qPrintable(error));
        QCOMPARE(names, QStringList({QStringLiteral("名单"), QStringLiteral("表2"), QStringLiteral("表3")}));
        Table table;
        // A sheet name absent from the workbook fails with a message quoting that name.
        QVERIFY(!ReadXlsxTable(workbookOf({sheetXml({})}), QStringLiteral("没有"), &table, &error));
        QVERIFY2(error.contains(QStringLiteral("没有名为“没有”的工作表")), qPrintable(error));
    }

    void hostileWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        // A valid 200-row workbook is the base for the truncated and damaged rows.
        const QByteArray good = workbookOf({sheetXml(manyRows(200))});
        QByteArray wrongChecksum = good;
        // The checksum the archive's directory gives for the sheet no longer matches its content.
        wrongChecksum[wrongChecksum.lastIndexOf("xl/worksheets/sheet1.xml") - 30] ^= 0x55;

        // 64 MiB of spaces deflates to a small entry, so only its unpacked size gives it away.
        QTest::newRow("zip bomb")
            << zipOf({{QStringLiteral("xl/workbook.xml"), workbookXml({QStringLiteral("a")})},
                      {QStringLiteral("xl/_rels/workbook.xml.rels"), relationsXml(1)},
                      {QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray(64 * 1024 * 1024, ' ')}})
            << QStringLiteral("解压后过大");
        // Keeping the first half drops the central directory at the archive's end.
        QTest::newRow("cut short") << good.left(good.size() / 2) << QStringLiteral("已损坏");
        QTest::newRow("damaged entry") << wrongChecksum << QStringLiteral("已损坏");
        // Eleven bytes: a zip entry signature followed by text that forms no entry.
        QTest::newRow("zip header only") << QByteArray("PK\x03\x04garbage", 11) << QStringLiteral("已损坏");
        QTest::newRow("old .xls") << compoundFile(utf16Name("Workbook")) << QStringLiteral("旧格式（.xls）");
        QTest::newRow("password") << compoundFile(utf16Name("EncryptedPackage")) << QStringLiteral("密码");
        QTest::newRow("not a workbook") << QByteArray("姓名,工号\n") << QStringLiteral("不是 XLSX");
        // A valid zip without the workbook part; the message names the missing entry.
        QTest::newRow("zip of something else")
            << zipOf({{QStringLiteral("word/document.xml"), "<w/>"}}) << QStringLiteral("xl/workbook.xml");
        // The c element is never closed, so the sheet XML is malformed.
        QTest::newRow("broken sheet XML") << workbookOf({sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></row>")})
                                          << QStringLiteral("无法读取");
        // Twice the row limit the message names.
        QTest::newRow("100,000 rows")
            << workbookOf({sheetXml(manyRows(100000))}) << QStringLiteral("超过 50000 行");
        // XFE is one column past XFD, the last column a worksheet can have.
        QTest::newRow("cells beyond the last column")
            << workbookOf({sheetXml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")})
            << QStringLiteral("无法读取");
    }
    void hostileWorkbooks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        // The table starts with a known row 7 and must come back unchanged, so a refused file
        // leaves the caller's table as it was.
        Table table{{TableRow{7, {text(QStringLiteral("原有"))}}}};
        const Table before = table;
        QString error;
        QVERIFY(!ReadXlsxTable(bytes, QString(), &table, &error));
        QVERIFY2(error.contains(says), qPrintable(error));
        QCOMPARE(table, before);
    }

    void csvFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Table>("expected");
        const QString source = QStringLiteral(
            "姓名,部门\r\n张三,\"销售,一部\"\r\n\r\n\"李\"\"四\"\"\",\"第一行\n第二行\"\r\n王五 , 行政\r\n");
        const Table table{
            {TableRow{1, {text(QStringLiteral("姓名")), text(QStringLiteral("部门"))}},
             TableRow{2, {text(QStringLiteral("张三")), text(QStringLiteral("销售,一部"))}},
             TableRow{4, {text(QStringLiteral("李\"四\"")), text(QStringLiteral("第一行\n第二行"))}},
             TableRow{6, {text(QStringLiteral("王五")), text(QStringLiteral("行政"))}}}};
        // The same text in GB18030 and in both UTF-16 byte orders, those led by their byte order
        // marks, must give the same table.
        QStringEncoder gb("GB18030");
        QStringEncoder le(QStringEncoder::Utf16LE);
        QStringEncoder be(QStringEncoder::Utf16BE);
        QTest::newRow("UTF-8") << source.toUtf8() << table;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + source.toUtf8() << table;
        QTest::newRow("GB18030") << QByteArray(gb.encode(source)) << table;
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE", 2) + QByteArray(le.encode(source)) << table;
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF", 2) + QByteArray(be.encode(source)) << table;
        // Tabs separate the fields and the last line has no line end.
        QTest::newRow("tabs, no last line end")
            << QByteArray("a\tb\n1\t\"2,3\"")
            << Table{{TableRow{1, {text(QStringLiteral("a")), text(QStringLiteral("b"))}},
                      TableRow{2, {text(QStringLiteral("1")), text(QStringLiteral("2,3"))}}}};
    }
    void csvFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Table, expected);
        Table table;
        QString error;
        QVERIFY2(ReadCsvTable(bytes, &table, &error), qPrintable(error));
        QCOMPARE(table, expected);
    }

    void hostileCsvFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown encoding")
            << QByteArray("\x80\xFF,\xFE\x80\r\n") << QStringLiteral("无法识别文件的文字编码");
        // Zero bytes between ASCII letters, with no byte order mark.
        QTest::newRow("UTF-16 without its mark")
            << QByteArray("a\0,\0b\0", 6) << QStringLiteral("无法识别文件的文字编码");
        QTest::newRow("UTF-8 mark, then not UTF-8")
            << QByteArray("\xEF\xBB\xBF\xC0\xAF") << QStringLiteral("无法识别");
        QTest::newRow("open quote") << QByteArray("a,b\n1,\"2\n3\n")
                                    << QStringLiteral("第 2 行的引号没有结束");
        QByteArray many;
        // 100000 name and department lines, twice the limit.
        for (int i = 0; i < 100000; ++i)
            many += "张三" + QByteArray::number(i) + ",销售部\n";
        QTest::newRow("100,000 rows") << many << QStringLiteral("超过 50000 行");
    }
    void hostileCsvFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        Table table;
        QString error;
        QVERIFY(!ReadCsvTable(bytes, &table, &error));
        QVERIFY2(error.contains(says), qPrintable(error));
        // The table starts empty and must still be empty after the refusal.
        QVERIFY(table.rows.isEmpty());
    }

    // A file is known by its content: a workbook named .csv is read as one, a CSV named .xlsx is
    // refused as no workbook; large files, folders and devices are refused before reading.
    void filesAreCheckedBeforeReading()
    {
        QTemporaryDir folder;
        // The QFile closes when the lambda returns, so the bytes are on disk before ReadTableFile
        // opens the returned path.
        const auto write = [&folder](const QString& name, const QByteArray& bytes) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            return file.fileName();
        };
        Table table;
        QString error;
        // The workbook is read even under a .csv name; its A1 is shared string 0.
        QVERIFY2(ReadTableFile(write(QStringLiteral("名单.csv"),
                                     workbookOf({sheetXml("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>")})),
                               QString(), &table, &error),
                 qPrintable(error));
        QCOMPARE(table.rows.value(0).cell(0).text, QStringLiteral("姓名"));
        QVERIFY(!ReadTableFile(write(QStringLiteral("名单.xlsx"), "a,b\n"), QString(), &table, &error));
        QVERIFY2(error.contains(QStringLiteral("不是 XLSX")), qPrintable(error));

        const QString large = folder.filePath(QStringLiteral("大.xlsx"));
        QFile file(large);
        // resize grows the empty file to 20 MiB of zeros without writing them, and either wording
        // about size passes.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(20 * 1024 * 1024));
        file.close();
        QVERIFY(!ReadTableFile(large, QString(), &table, &error));
        QVERIFY2(error.contains(QStringLiteral("过大")) || error.contains(QStringLiteral("太大")),
                 qPrintable(error));
        // A folder and the endless /dev/zero device must both be refused.
        QVERIFY(!ReadTableFile(folder.path(), QString(), &table, &error));
        QVERIFY(!ReadTableFile(QStringLiteral("/dev/zero"), QString(), &table, &error));
        QVERIFY(!error.isEmpty());

        QStringList sheets;
        // A CSV file lists no sheets, and that is no error.
        QVERIFY(ListTableSheets(write(QStringLiteral("b.csv"), "a\n"), &sheets, &error) && sheets.isEmpty());
    }

    void serialNumbersAsDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QDate>("day");
        QTest::newRow("first day") << 1.0 << false << QDate(1900, 1, 1);
        // 1900 was no leap year, yet the 1900 date system counts 29 February 1900 as serial 60, so
        // it expects an invalid date and 61 is 1 March.
        QTest::newRow("the day that never was") << 60.0 << false << QDate();
        QTest::newRow("after it") << 61.0 << false << QDate(1900, 3, 1);
        // The fraction of a day is dropped.
        QTest::newRow("a day with a time") << 46082.99 << false << QDate(2026, 3, 1);
        // In the 1904 system serial 0 is the first day.
        QTest::newRow("1904 system") << 0.0 << true << QDate(1904, 1, 1);
        QTest::newRow("negative") << -1.0 << false << QDate();
        // One past 2958465, the serial of 31 December 9999.
        QTest::newRow("after 9999") << 2958466.0 << false << QDate();
    }
    void serialNumbersAsDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QDate, day);
        QCOMPARE(SpreadsheetDate(serial, date1904), day);
    }

    void dateFormatCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("iso") << QStringLiteral("yyyy-mm-dd") << true;
        QTest::newRow("chinese") << QStringLiteral("yyyy\"年\"m\"月\"d\"日\";@") << true;
        // The bracketed locale prefix is set aside, leaving m/d.
        QTest::newRow("locale prefix") << QStringLiteral("[$-804]m/d") << true;
        // Hours, minutes and seconds alone make a time, not a date.
        QTest::newRow("time") << QStringLiteral("h:mm:ss") << false;
        QTest::newRow("number") << QStringLiteral("#,##0.00") << false;
        // A d inside quotes or after a backslash is literal text, not a day.
        QTest::newRow("quoted d") << QStringLiteral("0\" days\"") << false;
        QTest::newRow("escaped d") << QStringLiteral("0\\d") << false;
        QTest::newRow("general") << QStringLiteral("General") << false;
    }
    void dateFormatCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, isDate);
        QCOMPARE(IsDateFormatCode(code), isDate);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TableReadTest)
#include "TableReadTest.moc"
