#include "tables/XlsxCells.h"

#include "tables/XlsxParts.h"
#include "tables/XlsxReader.h"
#include "tables/XmlScanner.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

namespace vantrel
{

namespace
{

int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return -1;
        column = column * 26 + (c - u'A' + 1);
        if (column > XlsxMaxColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

} // namespace

// From the reference's UTF-8 bytes, without a string for the usual ASCII ones.
int XlsxColumnOf(QByteArrayView reference)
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
        if (column > XlsxMaxColumns)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

// Plain digits without a copy of them.
int XlsxIntOf(QByteArrayView text, bool* ok)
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

namespace
{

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

enum class CellType { Number, Shared, Inline, Text, Boolean, Date };

CellType cellTypeOf(QByteArrayView bytes)
{
    const std::string_view type(bytes.data(), std::size_t(bytes.size()));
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
TableCell cellOf(CellType type, int style, const QByteArray& value, const XlsxSheetContext& context)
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

} // namespace

bool ReadXlsxCell(XmlScanner& xml, const XlsxSheetContext& context, XlsxCellScratch* scratch, TableCell* cell)
{
    const CellType type = cellTypeOf(xml.attribute("t"));
    const int style = XlsxIntOf(xml.attribute("s"));
    QByteArray& value = scratch->value;
    QByteArray& inlineText = scratch->inlineText;
    value.resize(0);
    inlineText.resize(0);
    for (;;) {
        const XmlScanner::Token token = xml.next();
        if (token == XmlScanner::Token::EndElement && xml.isNamed("c"))
            break;
        if (token == XmlScanner::Token::Finished || token == XmlScanner::Token::Failed)
            return false;
        if (token != XmlScanner::Token::StartElement)
            continue;
        bool read = true;
        if (xml.isNamed("v")) {
            value.resize(0);
            read = xml.readElementText(&value);
        } else if (xml.isNamed("is")) {
            inlineText.resize(0);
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

} // namespace vantrel
