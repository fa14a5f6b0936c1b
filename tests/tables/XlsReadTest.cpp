// Reading old-format (.xls) workbooks through libfreexl: a small BIFF8 workbook built here reads,
// a string going on into a CONTINUE record included; the same workbook with a string, count or field
// claiming more than its record holds is refused unread, as is a sheet claiming too many cells.
// The workbooks made by a spreadsheet writer are read in tests/punch.

#include "tables/XlsReader.h"

#include <QTest>
#include <QtEndian>

using namespace vantrel;

namespace
{

constexpr int SectorBytes = 512;
constexpr int SmallestStreamBytes = 4608; // above the mini stream's cutoff: regular sectors
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 FatSector = 0xFFFFFFFD;

QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray record(quint16 type, const QByteArray& body)
{
    return u16(type) + u16(quint16(body.size())) + body;
}

// A BIFF8 string: its count of characters, the option flags (two bytes a character) and the text.
QByteArray wideString(const QString& text)
{
    return u16(quint16(text.size())) + QByteArray(1, '\x01') + utf16(text);
}

QByteArray sharedStrings(quint32 count, const QByteArray& strings)
{
    return record(0x00FC, u32(count) + u32(count) + strings);
}

QByteArray continued(const QByteArray& body)
{
    return record(0x003C, body);
}

QByteArray labelSst(quint16 row, quint16 column, quint32 index)
{
    return record(0x00FD, u16(row) + u16(column) + u16(0) + u32(index));
}

QByteArray dimension(quint32 rows, quint16 columns)
{
    return record(0x0200, u32(0) + u32(rows) + u16(0) + u16(columns) + u16(0));
}

QByteArray sheetRecord(quint32 offset, const QByteArray& nameBody)
{
    return record(0x0085, u32(offset) + u16(0) + nameBody);
}

// The name of a SHEET record: count of characters, option flags, text.
QByteArray sheetName(const QString& name)
{
    return QByteArray(1, char(name.size())) + QByteArray(1, '\x01') + utf16(name);
}

// The workbook stream: globals with the sheet's name and the shared strings, then the sheet.
QByteArray workbookStream(const QByteArray& strings, const QByteArray& cells,
                          const QByteArray& nameBody = sheetName(QStringLiteral("考勤")))
{
    const QByteArray bof = record(0x0809, u16(0x0600) + u16(0x0005) + QByteArray(12, '\0'));
    const QByteArray sheetBof = record(0x0809, u16(0x0600) + u16(0x0010) + QByteArray(12, '\0'));
    const QByteArray eof = record(0x000A, {});
    const QByteArray codepage = record(0x0042, u16(0x04B0));
    const qsizetype globalsBytes =
        bof.size() + codepage.size() + sheetRecord(0, nameBody).size() + strings.size() + eof.size();
    return bof + codepage + sheetRecord(quint32(globalsBytes), nameBody) + strings + eof + sheetBof + cells +
           eof;
}

QByteArray directoryEntry(const QString& name, int type, quint32 child, quint32 start, quint32 size,
                          quint16 nameBytes = 0)
{
    QByteArray entry = utf16(name);
    entry.resize(64, '\0');
    entry += u16(nameBytes ? nameBytes : quint16((name.size() + 1) * 2)) + QByteArray(1, char(type)) +
             QByteArray(1, '\x01');
    entry += u32(FreeSector) + u32(FreeSector) + u32(child);
    entry.resize(0x74, '\0');
    return entry + u32(start) + u32(size) + u32(0);
}

// A compound file holding `stream` as its "Workbook": the header, one allocation sector, one
// directory sector, then the stream's sectors. `nameBytes` overrides the stored size of the
// stream's name.
QByteArray compoundFile(QByteArray stream, quint16 nameBytes = 0)
{
    stream.resize(
        qMax<qsizetype>(SmallestStreamBytes, (stream.size() + SectorBytes - 1) / SectorBytes * SectorBytes),
        '\0');
    const quint32 streamSectors = quint32(stream.size() / SectorBytes);
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(16, '\0') + u16(0x3E) + u16(3) + u16(0xFFFE) + u16(9) + u16(6) + QByteArray(6, '\0');
    header +=
        u32(0) + u32(1) + u32(1) + u32(0) + u32(4096) + u32(EndOfChain) + u32(0) + u32(EndOfChain) + u32(0);
    header += u32(0);
    while (header.size() < SectorBytes)
        header += u32(FreeSector);
    QByteArray fat = u32(FatSector) + u32(EndOfChain);
    for (quint32 i = 0; i < streamSectors; ++i)
        fat += u32(i + 1 < streamSectors ? 2 + i + 1 : EndOfChain);
    while (fat.size() < SectorBytes)
        fat += u32(FreeSector);
    QByteArray directory =
        directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0) +
        directoryEntry(QStringLiteral("Workbook"), 2, FreeSector, 2, quint32(stream.size()), nameBytes);
    directory.resize(SectorBytes, '\0');
    return header + fat + directory + stream;
}

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

class XlsReadTest : public QObject
{
    Q_OBJECT
private slots:
    // The workbook built here reads, with a shared string whose characters go on in a CONTINUE
    // record (whose first byte says they are stored one byte each).
    void builtWorkbookReads()
    {
        const QByteArray strings =
            sharedStrings(2, wideString(s(u"张三")) + u16(11) + QByteArray(1, '\0') + "08:58 ") +
            continued(QByteArray(1, '\0') + "18:02");
        const QByteArray cells = dimension(1, 2) + labelSst(0, 0, 0) + labelSst(0, 1, 1);
        QVector<XlsSheet> sheets;
        QString error;
        QVERIFY2(ReadXlsSheets(compoundFile(workbookStream(strings, cells)), &sheets, &error),
                 qPrintable(error));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].name, s(u"考勤"));
        QCOMPARE(sheets[0].table.rows.size(), 1);
        const TableRow& row = sheets[0].table.rows[0];
        QCOMPARE(row.cells.size(), 2);
        QCOMPARE(row.cells[0].text, s(u"张三"));
        QCOMPARE(row.cells[1].text, QStringLiteral("08:58 18:02"));
    }

    // Each workbook differs from the one above in one record that claims more than it holds.
    void hostileWorkbooksRefused_data()
    {
        QTest::addColumn<QByteArray>("workbook");
        QTest::addColumn<QString>("message");
        const QByteArray cells = dimension(1, 1) + labelSst(0, 0, 0);
        const QByteArray goodStrings = sharedStrings(1, wideString(s(u"张三")));
        const QString damaged = s(u"已损坏");
        const auto row = [&](const char* name, const QByteArray& strings, const QByteArray& sheetCells,
                             const QString& message, const QByteArray& nameBody = sheetName(s(u"考勤"))) {
            QTest::newRow(name) << compoundFile(workbookStream(strings, sheetCells, nameBody)) << message;
        };
        row("shared string longer than the table",
            sharedStrings(1, u16(200) + QByteArray(1, '\x01') + utf16(s(u"张三"))), cells, damaged);
        row("more shared strings counted than held", sharedStrings(3, wideString(s(u"张三"))), cells,
            damaged);
        row("shared string header cut by the record's end",
            sharedStrings(2, wideString(s(u"张三")) + u16(2)) +
                continued(QByteArray(1, '\x01') + utf16(s(u"李四"))),
            cells, damaged);
        row("continued characters longer than the CONTINUE record",
            sharedStrings(1, u16(5000) + QByteArray(1, '\x01') + utf16(QStringLiteral("08:58"))) +
                continued(QByteArray(1, '\x01') + utf16(QStringLiteral("18:02"))),
            cells, damaged);
        row("continued characters over a third record",
            sharedStrings(1, u16(15) + QByteArray(1, '\0') + "08:58") +
                continued(QByteArray(1, '\0') + "18:02") + continued(QByteArray(1, '\0') + "21:04"),
            cells, damaged);
        row("formatting runs past the table",
            sharedStrings(1, u16(2) + QByteArray(1, '\x09') + u16(400) + utf16(s(u"张三"))), cells, damaged);
        row("extra data past the table",
            sharedStrings(1, u16(2) + QByteArray(1, '\x05') + u32(0x7FFFFFFF) + utf16(s(u"张三"))), cells,
            damaged);
        row("second shared string table", goodStrings + goodStrings, cells, damaged);
        row("sheet name longer than its record", goodStrings, cells, damaged,
            QByteArray(1, char(120)) + QByteArray(1, '\x01') + utf16(s(u"考勤")));
        row("label longer than its record", goodStrings,
            dimension(1, 1) + record(0x0204, u16(0) + u16(0) + u16(0) + u16(300) + QByteArray(1, '\x01') +
                                                 utf16(s(u"张三"))),
            damaged);
        row("number record cut short", goodStrings,
            dimension(1, 1) + record(0x0203, u16(0) + u16(0) + u16(0)), damaged);
        row("format string longer than its record",
            record(0x041E, u16(164) + u16(90) + QByteArray(1, '\0') + "yyyy-mm-dd") + goodStrings, cells,
            damaged);
        row("two sizes for one sheet", goodStrings,
            dimension(1, 1) + dimension(2000, 100) + labelSst(0, 0, 0), damaged);
        QTest::newRow("directory name longer than its field")
            << compoundFile(workbookStream(goodStrings, cells), 0x2000) << damaged;
        row("a sheet of too many cells", goodStrings, dimension(0x01FFFFFF, 11) + labelSst(0, 0, 0),
            s(u"单元格过多"));
    }
    void hostileWorkbooksRefused()
    {
        QFETCH(QByteArray, workbook);
        QFETCH(QString, message);
        QVector<XlsSheet> sheets{XlsSheet{QStringLiteral("before"), {}}};
        QString error;
        QVERIFY(!ReadXlsSheets(workbook, &sheets, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(sheets.size(), 1); // untouched
    }
};

QTEST_GUILESS_MAIN(XlsReadTest)
#include "XlsReadTest.moc"
