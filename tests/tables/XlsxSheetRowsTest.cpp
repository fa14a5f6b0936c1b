// A worksheet's rows read two ways: token by token, and with the runs of usual rows read straight
// from the bytes. For every shape of sheet, usual or not, good or broken, the two must give the
// same table or the same refusal; the usual layout must be read at once.

#include "tables/XlsxCells.h"
#include "tables/XlsxReader.h"
#include "tables/XlsxRows.h"
#include "tables/XlsxUsualRows.h"

#include <QTest>

using namespace vantrel;

namespace
{

// The shared strings a cell of type "s" indexes into: `<v>1</v>` reads as 乙 and `<v>0</v>` as 甲.
const QStringList SharedStrings{QStringLiteral("甲"), QStringLiteral("乙")};
// Per style index, whether it formats a date: a cell with s="1" reads as a date, so 45000 comes
// out as 2023-03-15 marked both number and date, while cells with no s read as plain numbers.
const QVector<bool> DateStyles{false, true};

// Every test sheet keeps the dimension A1:C3 whatever its rows hold, so rows and cells beyond C3,
// as in several cases below, show that this element does not limit what is read.
QByteArray sheetOf(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<dimension ref=\"A1:C3\"/><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// One reading's outcome: `ok` with the table filled, or false with the refusal text in `error`.
struct Reading {
    bool ok = false;
    Table table;
    QString error;
};

// Both readings go through here with one context, so any difference between them comes only from
// `how`; the sheet path given is the one refusal messages name.
Reading readSheet(const QByteArray& xml, XlsxSheetReading how)
{
    const XlsxSheetContext context{&SharedStrings, &DateStyles, false};
    Reading reading;
    reading.ok = ReadXlsxSheetRows(xml, QStringLiteral("xl/worksheets/sheet1.xml"), context, how,
                                   &reading.table, &reading.error);
    return reading;
}

// Flattens a reading into one comparable string, so a single compare checks line numbers, texts
// and cell kinds together.
QString describe(const Reading& reading)
{
    if (!reading.ok)
        return QStringLiteral("refused: ") + reading.error;
    QString text;
    for (const TableRow& row : reading.table.rows) {
        // The row's line, written before its cells; for example the second row of the first case
        // gives "2:[2.5#][TRUE][x] ".
        text += QString::number(row.line) + u':';
        for (const TableCell& cell : row.cells)
            text += u'[' + cell.text + (cell.isNumber ? QStringLiteral("#") : QString()) +
                    (cell.date.isValid() ? QStringLiteral("@") : QString()) + u']';
        text += u' ';
    }
    return text;
}

} // namespace

class XlsxSheetRowsTest : public QObject
{
    Q_OBJECT
private slots:
    // Texts come out as Qt converts their bytes, whether found in the cache, made anew, or made
    // past it in a column whose texts do not repeat.
    void cachedTextsAreTheirBytesConverted()
    {
        // Texts of a NUL byte, multi-byte characters, byte sequences UTF-8 does not allow, a
        // cut-off character, and runs of 30 and 31 bytes.
        const QList<QByteArray> texts = {"A00017",
                                         "员工0001",
                                         "部门3",
                                         QByteArray("a\0b", 3),
                                         "\xC3\xA9t\xC3\xA9",
                                         "\xF0\x9F\x98\x80",
                                         "\xED\xA0\x80x",
                                         "\xE0\x80\xAFx",
                                         "\xE4\xB8",
                                         "\xEF\xBF\xBE",
                                         QByteArray(30, 'z'),
                                         QByteArray(31, 'z')};
        // One cache serves all 200 rounds, so the plain texts are found again after round 0, while
        // each `unique` text is new every time.
        XlsxTextCache cache;
        for (int round = 0; round < 200; ++round)
            for (const QByteArray& text : texts) {
                const QByteArray unique = text + QByteArray::number(round);
                // The same bytes asked for under three column values, -1 among them, must convert
                // the same in each.
                for (const int column : {-1, 0, 5})
                    for (const QByteArray& bytes : {text, unique})
                        QCOMPARE(cache.text(bytes, column), QString::fromUtf8(bytes));
            }
    }

    void readsAsTheTokensDo_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expected"); // what both readings give
        const auto row = [](const QByteArray& name, const QByteArray& rows, const QString& expected) {
            QTest::newRow(name.constData()) << sheetOf(rows) << expected;
        };
        // Covers the cell kinds together: an inline string, a shared string, a date-styled number,
        // a plain number, a boolean and a formula string.
        row("the usual cells",
            "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"inlineStr\"><is><t>员工</t></is></c>"
            "<c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" s=\"1\"><v>45000</v></c></row>"
            "<row r=\"2\"><c r=\"A2\"><v>2.5</v></c><c r=\"B2\" t=\"b\"><v>1</v></c>"
            "<c r=\"C2\" t=\"str\"><v>x</v></c></row>",
            "1:[员工][乙][2023-03-15#@] 2:[2.5#][TRUE][x] ");
        // A cell without r follows the one before, so D1 holds 4; a row without r follows the row
        // before, so the empty row 9 leaves no row yet makes the next one 10; an empty boolean
        // reads FALSE.
        row("empty, gapped and unreferenced cells, rows without numbers",
            "<row><c r=\"A1\"/><c r=\"C1\"><v>3</v></c><c><v>4</v></c></row>"
            "<row><c t=\"b\"/><c></c></row><row r=\"9\"/><row><c><v>5</v></c></row>",
            "1:[][][3#][4#] 2:[FALSE] 10:[5#] ");
        // Indentation between elements yields no cells, while the preserved spaces inside the text
        // are kept.
        row("white space, prefixed and preserved",
            "\n  <row r=\"1\" x14ac:dyDescent=\"0.25\">\n    <c r=\"A1\" t=\"inlineStr\">\n"
            "      <is>\n        <t xml:space=\"preserve\"> 甲 </t>\n      </is>\n    </c>\n"
            "    <c r=\"B1\">\n      <v>7</v>\n    </c>\n  </row>\n",
            "1:[ 甲 ][7#] ");
        // Entity and character references are expanded and CR LF becomes one LF inside the text.
        row("references and line ends in texts",
            "<row r=\"1\"><c t=\"inlineStr\"><is><t>R&amp;D&#x4E2D;\r\n2</t></is></c>"
            "<c t=\"str\"><v>&lt;1&gt;</v></c></row>",
            "1:[R&D中\n2][<1>] ");
        row("an attribute with a prefix names the same",
            "<row x:r=\"4\"><c x:r=\"B4\" x:t=\"s\"><v>0</v></c></row>", "4:[][甲] ");
        // Both attributes have the local name r and the first one counts, giving row 2; an
        // unprefixed r repeated is refused below.
        row("the first of two local names", "<row r=\"2\" x:r=\"5\"><c r=\"A2\"><v>1</v></c></row>",
            "2:[1#] ");
        row("single quotes and spaces around =",
            "<row r = '3'><c r='A3' t = 'inlineStr'><is><t>丙</t></is></c></row>", "3:[丙] ");
        // The formula is passed over and its cached value read, in a row between usual rows, so
        // the at-once reading must hand row 2 to the tokens and go back.
        row("a formula between usual rows",
            "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
            "<row r=\"2\"><c r=\"A2\"><f>A1+1</f><v>2</v></c></row>"
            "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>",
            "1:[1#] 2:[2#] 3:[3#] ");
        // The runs' texts are joined and the phonetic guide's text is left out.
        row("rich text and a phonetic guide",
            "<row r=\"1\"><c t=\"inlineStr\"><is><r><t>甲</t></r><r><t>乙</t></r>"
            "<rPh><t>jia</t></rPh></is></c></row>",
            "1:[甲乙] ");
        row("a comment, CDATA and a processing instruction",
            "<!-- c --><row r=\"1\"><c><v><![CDATA[8]]></v></c></row><?pi x?>"
            "<row r=\"2\"><c><v>9</v></c></row>",
            "1:[8#] 2:[9#] ");
        row("prefixed elements", "<x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row>", "1:[1#] ");
        row("an end tag with white space", "<row r=\"1\"><c><v>1</v ></c ></row ><row><c><v>2</v></c></row>",
            "1:[1#] 2:[2#] ");
        // Each cell of row 1 has a value that does not fit its type or is empty, so the whole row
        // drops out and only row 2 is left.
        row("a value where the type wants the other",
            "<row r=\"1\"><c t=\"inlineStr\"><v>1</v></c><c t=\"s\"><is><t>x</t></is></c>"
            "<c><v/></c><c t=\"inlineStr\"><is/></c></row><row r=\"2\"><c><v>1</v></c></row>",
            "2:[1#] ");
        row("text in a row and a cell", "<row r=\"1\">x<c>y<v>1</v>z</c></row>", "1:[1#] ");
        row("a row number out of range, a cell reference in lower case",
            "<row r=\"0\"><c r=\"b1\"><v>1</v></c></row><row r=\"2000000\"><c><v>2</v></c></row>",
            "1:[][1#] 2:[2#] ");
        // The later cell for B1 replaces the earlier one, leaving one cell there.
        row("two cells in one place", "<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>",
            "1:[][2#] ");
        // Built apart from the `row` helper because one of the rows must come after the closing
        // sheetData tag.
        QTest::newRow("rows in another element and after the sheet data")
            << sheetOf("<row r=\"1\"><c><v>1</v></c></row><x><row r=\"5\"><c><v>5</v></c></row></x>")
                   .replace("</worksheet>", "<x><row r=\"7\"><c><v>7</v></c></row></x></worksheet>")
            << "1:[1#] 5:[5#] 7:[7#] ";
        // A t="d" cell keeps its date and is marked @ without #, " 12 " is trimmed into a number,
        // and "x1" stays text.
        row("a date cell and a number text",
            "<row r=\"1\"><c t=\"d\"><v>2026-03-01T00:00:00</v></c><c><v> 12 </v></c><c><v>x1</v></c></row>",
            "1:[2026-03-01@][12#][x1] ");

        // XFE lies one column past the last that a sheet may have, so the whole sheet is refused.
        row("a column past the last", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
            "refused: 文件已损坏，其中的 xl/worksheets/sheet1.xml 无法读取。");
        // nbsp is no entity that XML defines, and no DOCTYPE is there to define it.
        row("a reference to nothing in a value", "<row r=\"1\"><c><v>&nbsp;</v></c></row>",
            "refused: 文件已损坏，其中的 xl/worksheets/sheet1.xml 无法读取。");
        row("an attribute twice", "<row r=\"1\" r=\"2\"><c><v>1</v></c></row>",
            "refused: 文件已损坏，其中的 xl/worksheets/sheet1.xml 无法读取。");
        row("attributes run together", "<row r=\"1\"spans=\"1:1\"><c><v>1</v></c></row>",
            "refused: 文件已损坏，其中的 xl/worksheets/sheet1.xml 无法读取。");
        row("a < in an attribute", "<row r=\"<\"><c><v>1</v></c></row>",
            "refused: 文件已损坏，其中的 xl/worksheets/sheet1.xml 无法读取。");
        row("tags closed out of order", "<row r=\"1\"><c><v>1</c></v></row>",
            "refused: 文件已损坏，其中的 xl/worksheets/sheet1.xml 无法读取。");
        row("a bad empty tag", "<row r=\"1\"><c/ ></row>",
            "refused: 文件已损坏，其中的 xl/worksheets/sheet1.xml 无法读取。");
    }
    // Each reading must match the expected string, and their tables are then compared directly as
    // well.
    void readsAsTheTokensDo()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        const Reading tokens = readSheet(document, XlsxSheetReading::TokensOnly);
        const Reading atOnce = readSheet(document, XlsxSheetReading::UsualRowsAtOnce);
        QCOMPARE(describe(tokens), expected);
        QCOMPARE(describe(atOnce), expected);
        QCOMPARE(atOnce.table, tokens.table);
    }

    // A sheet as a spreadsheet program writes a list is read at once, to the end of its rows.
    void readsTheUsualLayoutAtOnce()
    {
        const QByteArray rows = "<row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is>"
                                "</c><c r=\"B1\" s=\"1\"><v>45000</v></c></row><row r=\"2\"><c r=\"A2\" "
                                "t=\"s\"><v>0</v></c></row>";
        const XlsxSheetContext context{&SharedStrings, &DateStyles, false};
        // The collector receives rows straight from the at-once reader, with no token reading
        // around it.
        XlsxRowCollector collector(context);
        // Starting at -1 means a call that never sets `read` fails the compare below.
        qsizetype read = -1;
        QString error;
        // `read` must come back equal to the rows' length: the reader stops at the closing
        // sheetData tag and does not consume it.
        QVERIFY(ReadUsualXlsxRows(rows + "</sheetData>", &collector, &read, &error));
        QCOMPARE(read, rows.size());
        QCOMPARE(collector.takeTable().rows.size(), 2);
    }

    // Past the limits both readings stop with the same message.
    void stopsAtTheLimitsAlike()
    {
        QByteArray rows;
        // One row more than MaxTableRows, so the limit is passed by exactly one.
        for (int i = 1; i <= MaxTableRows + 1; ++i)
            rows += "<row><c><v>1</v></c></row>";
        const QByteArray xml = sheetOf(rows);
        const Reading tokens = readSheet(xml, XlsxSheetReading::TokensOnly);
        const Reading atOnce = readSheet(xml, XlsxSheetReading::UsualRowsAtOnce);
        QVERIFY(!tokens.ok);
        // The refusal names the limit, whose text the at-once reading must reproduce exactly.
        QVERIFY(tokens.error.contains(QString::number(MaxTableRows)));
        QCOMPARE(atOnce.error, tokens.error);
        QCOMPARE(atOnce.ok, false);
    }
};

QTEST_GUILESS_MAIN(XlsxSheetRowsTest)
#include "XlsxSheetRowsTest.moc"
