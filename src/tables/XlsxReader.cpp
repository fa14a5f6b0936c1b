/*
 * Entry points for reading an XLSX file from its bytes. Each one checks the zip signature, opens
 * the archive and reads the workbook part with its relations. ReadXlsxSheetNames returns the sheet
 * names. ReadXlsxTable picks a sheet, reads the shared strings and styles (either may be missing),
 * and hands the sheet XML with that context to ReadXlsxSheetRows. SpreadsheetDate turns a serial
 * day number into a QDate on either date system.
 */
#include "tables/XlsxReader.h"

#include "tables/XlsxCells.h"
#include "tables/XlsxParts.h"
#include "tables/XlsxRows.h"
#include "tables/ZipArchive.h"

#include <cmath>

namespace vantrel
{

namespace
{

constexpr double LastSerial = 2958465; // 9999-12-31 on the 1900 date system
// The days the serial numbers count from, as Julian days: 1899-12-30 and 1904-01-01.
constexpr qint64 JulianDay1900 = 2415019;
constexpr qint64 JulianDay1904 = 2416481;
const QByteArray ZipSignature("PK\x03\x04", 4);
const QByteArray CompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Why bytes that are no zip archive cannot be read as a workbook: the compound file an old .xls
// or a password-protected workbook is, or something else.
QString notWorkbookText(const QByteArray& bytes)
{
    if (!bytes.startsWith(CompoundFileSignature))
        return QStringLiteral("文件不是 XLSX 工作簿，也无法按 XLSX 读取。");
    static const QByteArray encrypted = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    if (bytes.contains(encrypted))
        return QStringLiteral("工作簿设有打开密码，无法读取。请在表格软件中取消密码后另存为 XLSX 再导入。");
    return QStringLiteral("这是旧格式（.xls）的工作簿，无法读取。请在表格软件中另存为 XLSX 或 CSV 再导入。");
}

// The archive opened and its workbook part read.
bool openWorkbook(ZipArchive& archive, const QByteArray& bytes, XlsxWorkbook* workbook, QString* error)
{
    // The signature is checked before opening, so bytes that are not a zip archive get a message
    // about what they are instead.
    if (!bytes.startsWith(ZipSignature))
        return fail(error, notWorkbookText(bytes));
    if (!archive.open(error))
        return false;
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QString relationsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!archive.contains(workbookPart))
        return fail(error, QStringLiteral("文件不是 XLSX 工作簿（缺少 xl/workbook.xml）。"));
    QByteArray workbookXml;
    QByteArray relationsXml;
    if (!archive.read(workbookPart, &workbookXml, error))
        return false;
    // Missing relations are read as empty, and then no sheet can be found.
    if (archive.contains(relationsPart) && !archive.read(relationsPart, &relationsXml, error))
        return false;
    return ReadXlsxWorkbook(workbookXml, relationsXml, workbook, error);
}

// A part of the archive that may be missing (read as empty).
bool readOptionalPart(ZipArchive& archive, const QString& part, QByteArray* content, QString* error)
{
    content->clear();
    // A part with no name, or one not in the archive, reads as empty and counts as success.
    return part.isEmpty() || !archive.contains(part) || archive.read(part, content, error);
}

} // namespace

bool ReadXlsxSheetNames(const QByteArray& bytes, QStringList* names, QString* error)
{
    ZipArchive archive(bytes);
    XlsxWorkbook workbook;
    if (!openWorkbook(archive, bytes, &workbook, error))
        return false;
    names->clear();
    for (const XlsxSheet& sheet : workbook.sheets)
        names->append(sheet.name);
    return true;
}

bool ReadXlsxTable(const QByteArray& bytes, const QString& sheet, Table* table, QString* error)
{
    ZipArchive archive(bytes);
    XlsxWorkbook workbook;
    if (!openWorkbook(archive, bytes, &workbook, error))
        return false;
    // The first sheet is used when no name is given; ReadXlsxWorkbook has already refused a
    // workbook with no sheets.
    QString part = workbook.sheets.first().part;
    if (!sheet.isEmpty()) {
        part.clear();
        // If two sheets have the same name, the last one is used.
        for (const XlsxSheet& candidate : workbook.sheets)
            if (candidate.name == sheet)
                part = candidate.part;
        if (part.isEmpty())
            return fail(error, QStringLiteral("工作簿中没有名为“%1”的工作表。").arg(sheet));
    }
    QByteArray stringsXml;
    QByteArray stylesXml;
    QByteArray sheetXml;
    QStringList strings;
    QVector<bool> dateStyles;
    if (!readOptionalPart(archive, workbook.sharedStringsPart, &stringsXml, error) ||
        !readOptionalPart(archive, workbook.stylesPart, &stylesXml, error) ||
        !ReadXlsxSharedStrings(stringsXml, &strings, error) ||
        !ReadXlsxDateStyles(stylesXml, &dateStyles, error))
        return false;
    if (!archive.read(part, &sheetXml, error))
        return false;
    const XlsxSheetContext context{&strings, &dateStyles, workbook.date1904};
    return ReadXlsxSheetRows(sheetXml, part, context, XlsxSheetReading::UsualRowsAtOnce, table, error);
}

QDate SpreadsheetDate(double serial, bool date1904)
{
    // Serial 0 is a date only on the 1904 system.
    if (!std::isfinite(serial) || serial < (date1904 ? 0 : 1) || serial > LastSerial)
        return {};
    // The fraction is the time of day and is dropped: 45352.75 gives day 45352.
    const qint64 days = qint64(std::floor(serial));
    if (date1904)
        return QDate::fromJulianDay(JulianDay1904 + days);
    // Day 60 is the 29 February 1900 the 1900 date system counts although it never was.
    if (days == 60)
        return {};
    // Serials below 60 get one day more, to make up for the day 60 that never was: 1 gives
    // 2415021, which is 1900-01-01; 59 gives 1900-02-28; and 61 gives 2415080, which is
    // 1900-03-01.
    return QDate::fromJulianDay((days < 60 ? JulianDay1900 + 1 : JulianDay1900) + days);
}

} // namespace vantrel
