#include "tables/XlsxReader.h"

#include "tables/XlsxParts.h"
#include "tables/XmlScanner.h"
#include "tables/ZipArchive.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace vantrel
{

namespace
{

constexpr int MaxColumns = 16384; // XFD, the last column a sheet has
constexpr int MaxRowNumber = 1048576;
constexpr double LastSerial = 2958465; // 9999-12-31 on the 1900 date system
const QByteArray ZipSignature("PK\x03\x04", 4);
const QByteArray CompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString tooManyRowsText()
{
    return QStringLiteral("表格超过 %1 行，不像要导入的名单，已停止读取。请只保留需要导入的行。")
        .arg(MaxTableRows);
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

// The column of a cell reference ("C7" is 2); -1 when it names none.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return -1;
        column = column * 26 + (c - u'A' + 1);
        if (column > MaxColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

// The same from the reference's UTF-8 bytes, without a string for the usual ASCII ones.
int columnOf(QByteArrayView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const auto c = static_cast<unsigned char>(reference[i]);
        if (c >= 0x80)
            return columnOf(QString::fromUtf8(reference));
        const int letter = (c | 0x20) - 'a';
        if (letter < 0 || letter >= 26)
            break;
        column = column * 26 + letter + 1;
        if (column > MaxColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

// A whole number as QByteArray::toInt reads it; plain digits without a copy of them.
int intOf(QByteArrayView text, bool* ok = nullptr)
{
    constexpr qsizetype PlainDigits = 9; // fit an int
    int value = 0;
    bool plain = !text.isEmpty() && text.size() <= PlainDigits;
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        plain = text[i] >= '0' && text[i] <= '9';
        value = value * 10 + (text[i] - '0');
    }
    if (!plain)
        return text.toByteArray().toInt(ok);
    if (ok)
        *ok = true;
    return value;
}

QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// "2026-03-01", as Qt::ISODate writes the years a sheet's dates have (1900 to 9999).
QString isoDateText(const QDate& day)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    if (year < 1000 || year > 9999)
        return day.toString(Qt::ISODate);
    const char16_t text[] = {char16_t(u'0' + year / 1000),
                             char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10),
                             char16_t(u'0' + year % 10),
                             u'-',
                             char16_t(u'0' + month / 10),
                             char16_t(u'0' + month % 10),
                             u'-',
                             char16_t(u'0' + dayOfMonth / 10),
                             char16_t(u'0' + dayOfMonth % 10)};
    return QString(reinterpret_cast<const QChar*>(text), std::size(text));
}

// A number as QString::toDouble reads it (white space around it allowed); std::from_chars for
// the plain ones.
bool readNumber(const QByteArray& value, double* number)
{
    const QByteArray trimmed = value.trimmed();
    const char* end = trimmed.constData() + trimmed.size();
    const auto [stop, failure] = std::from_chars(trimmed.constData(), end, *number);
    if (failure == std::errc() && stop == end && !trimmed.isEmpty())
        return true;
    bool ok = false;
    for (const char c : trimmed)
        if (static_cast<unsigned char>(c) >= 0x80) {
            *number = QString::fromUtf8(value).trimmed().toDouble(&ok);
            return ok;
        }
    *number = trimmed.toDouble(&ok);
    return ok;
}

struct SheetContext {
    const QStringList* strings = nullptr;
    const QVector<bool>* dateStyles = nullptr;
    bool date1904 = false;
};

enum class CellType { Number, Shared, Inline, Text, Boolean, Date };

CellType cellTypeOf(QByteArrayView type)
{
    if (type == "s")
        return CellType::Shared;
    if (type == "inlineStr")
        return CellType::Inline;
    if (type == "str" || type == "e")
        return CellType::Text;
    if (type == "b")
        return CellType::Boolean;
    if (type == "d")
        return CellType::Date;
    return CellType::Number;
}

// A cell's value (<v>) as the file shows it.
TableCell cellOf(CellType type, int style, const QByteArray& value, const SheetContext& context)
{
    TableCell cell;
    if (type == CellType::Shared) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (ok && index >= 0 && index < context.strings->size())
            cell.text = context.strings->at(index);
    } else if (type == CellType::Text) {
        cell.text = QString::fromUtf8(value);
    } else if (type == CellType::Boolean) {
        cell.text = value == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (type == CellType::Date) {
        const QString text = QString::fromUtf8(value);
        cell.date = QDate::fromString(text.left(10), Qt::ISODate);
        cell.text = cell.date.isValid() ? cell.date.toString(Qt::ISODate) : text;
    } else if (!value.isEmpty()) {
        double number = 0;
        if (!readNumber(value, &number) || !std::isfinite(number)) {
            cell.text = QString::fromUtf8(value);
        } else {
            cell.isNumber = true;
            cell.number = number;
            const bool dateStyled =
                style >= 0 && style < context.dateStyles->size() && context.dateStyles->at(style);
            if (dateStyled)
                cell.date = SpreadsheetDate(number, context.date1904);
            cell.text = cell.date.isValid() ? isoDateText(cell.date) : numberText(number);
        }
    }
    return cell;
}

// One <c> element, with the scanner on its start: the cell as the file shows it. False when the
// XML breaks off or fails.
bool readCell(XmlScanner& xml, const SheetContext& context, TableCell* cell)
{
    const CellType type = cellTypeOf(xml.attribute("t"));
    const int style = intOf(xml.attribute("s"));
    QByteArray value;
    QByteArray inlineText;
    for (;;) {
        const XmlScanner::Token token = xml.next();
        if (token == XmlScanner::Token::EndElement && xml.name() == "c")
            break;
        if (token == XmlScanner::Token::Finished || token == XmlScanner::Token::Failed)
            return false;
        if (token != XmlScanner::Token::StartElement)
            continue;
        bool read = true;
        if (xml.name() == "v") {
            value.clear();
            read = xml.readElementText(&value);
        } else if (xml.name() == "is") {
            inlineText.clear();
            read = ReadXlsxStringItem(xml, &inlineText);
        } else {
            read = xml.skipElement(); // a formula: its cached value is the <v> beside it
        }
        if (!read)
            return false;
    }
    *cell = type == CellType::Inline ? TableCell{QString::fromUtf8(inlineText), false, 0, {}}
                                     : cellOf(type, style, value, context);
    return true;
}

// Adds a row read whole to the table; false, with the reason, past the limits.
bool takeRow(const TableRow& row, Table* read, qint64* cells, QString* error)
{
    if (row.isEmpty())
        return true;
    if (read->rows.size() >= MaxTableRows)
        return fail(error, tooManyRowsText());
    *cells += row.cells.size();
    if (*cells > MaxTableCells)
        return fail(error, QStringLiteral("表格的单元格过多，不像要导入的名单，已停止读取。"));
    read->rows.append(row);
    return true;
}

// The rows of a worksheet part, each placed by its r attribute and each cell by its reference.
bool readSheet(const QByteArray& data, const QString& part, const SheetContext& context, Table* table,
               QString* error)
{
    Table read;
    XmlScanner xml(data);
    int lastLine = 0;
    qint64 cells = 0;
    TableRow row;
    bool inRow = false;
    int nextColumn = 0;
    for (XmlScanner::Token token = xml.next(); token != XmlScanner::Token::Finished && !xml.failed();
         token = xml.next()) {
        if (token == XmlScanner::Token::EndElement && xml.name() == "row" && inRow) {
            inRow = false;
            if (!takeRow(row, &read, &cells, error))
                return false;
            continue;
        }
        if (token != XmlScanner::Token::StartElement)
            continue;
        if (xml.name() == "row") {
            bool ok = false;
            const int line = intOf(xml.attribute("r"), &ok);
            lastLine = ok && line > 0 && line <= MaxRowNumber ? line : lastLine + 1;
            row = TableRow{lastLine, {}};
            inRow = true;
            nextColumn = 0;
        } else if (xml.name() == "c" && inRow) {
            const QByteArrayView reference = xml.attribute("r");
            const int column = reference.isEmpty() ? nextColumn : columnOf(reference);
            if (column < 0 || column >= MaxColumns)
                return fail(error, XlsxBrokenPartText(part));
            nextColumn = column + 1;
            TableCell cell;
            if (!readCell(xml, context, &cell))
                break;
            if (cell.text.isEmpty() && !cell.isNumber)
                continue; // a formatted but empty cell
            if (row.cells.size() <= column)
                row.cells.resize(column + 1);
            row.cells[column] = std::move(cell);
        }
    }
    if (xml.failed())
        return fail(error, XlsxBrokenPartText(part));
    *table = read;
    return true;
}

// The archive opened and its workbook part read.
bool openWorkbook(ZipArchive& archive, const QByteArray& bytes, XlsxWorkbook* workbook, QString* error)
{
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
    if (archive.contains(relationsPart) && !archive.read(relationsPart, &relationsXml, error))
        return false;
    return ReadXlsxWorkbook(workbookXml, relationsXml, workbook, error);
}

// A part of the archive that may be missing (read as empty).
bool readOptionalPart(ZipArchive& archive, const QString& part, QByteArray* content, QString* error)
{
    content->clear();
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
    QString part = workbook.sheets.first().part;
    if (!sheet.isEmpty()) {
        part.clear();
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
    const SheetContext context{&strings, &dateStyles, workbook.date1904};
    return readSheet(sheetXml, part, context, table, error);
}

QDate SpreadsheetDate(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < (date1904 ? 0 : 1) || serial > LastSerial)
        return {};
    const qint64 days = qint64(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // Day 60 is the 29 February 1900 the 1900 date system counts although it never was.
    if (days == 60)
        return {};
    return (days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(days);
}

} // namespace vantrel
