/*
 * Turns the cells of an XLSX worksheet into TableCells: the column a reference names, the cell's
 * kind from its t attribute, and its value as the text the file shows, with a number or date where
 * it has one. ReadXlsxCell takes a scanner standing on a <c> start, reads the usual <v> or <is><t>
 * straight from the bytes, and otherwise walks the cell's children, keeping the last <v> and <is>
 * in scratch buffers that are reused from cell to cell. Texts go through XlsxTextCache, a hash
 * table of recent short texts with per-column counts that skip the cache for columns whose texts
 * seldom repeat. Shared strings are looked up by index in the context, and a number in a
 * date-styled cell becomes a date through SpreadsheetDate.
 */
#include "tables/XlsxCells.h"

#include "tables/XlsxParts.h"
#include "tables/XlsxReader.h"
#include "tables/XmlScanner.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace vantrel
{

namespace
{

// Used for references that hold non-ASCII bytes. isLetter admits any letter, but after toUpper
// only A to Z count, so a non-Latin letter gives -1 rather than ending the letters.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return -1;
        // Letters count in base 26 with no zero digit: "C" gives 3 and so column 2; "AA" gives
        // 1*26+1 = 27 and so column 26.
        column = column * 26 + (c - u'A' + 1);
        // Checked at each letter, so a long run of letters stops before the int can overflow:
        // "XFD" is 16384 and allowed, while "XFE" is 16385 and gives -1.
        if (column > XlsxMaxColumns)
            return -1;
    }
    // A reference that starts with no letter, such as "7", names no column.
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
        // One non-ASCII byte sends the whole reference to the Unicode path.
        if (c >= 0x80)
            return columnOf(QString::fromUtf8(reference));
        // OR-ing with 0x20 folds ASCII capitals to lower case. Digits and other signs fall outside
        // 0 to 25 and end the letters: '7' gives a negative number and '[' gives 26.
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
    // Nine digits reach at most 999999999, below INT_MAX, so the fast loop cannot overflow.
    constexpr qsizetype PlainDigits = 9; // fit an int
    if (text.isEmpty()) {
        if (ok)
            *ok = false;
        return 0;
    }
    int value = 0;
    bool plain = !text.isEmpty() && text.size() <= PlainDigits;
    // A non-digit still gets multiplied into value, but plain turns false and that value is
    // dropped.
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        plain = text[i] >= '0' && text[i] <= '9';
        value = value * 10 + (text[i] - '0');
    }
    // Signs, spaces and numbers of ten digits or more are read as QByteArray::toInt reads them,
    // and that call sets ok.
    if (!plain)
        return text.toByteArray().toInt(ok);
    if (ok)
        *ok = true;
    return value;
}

namespace
{

// Each text has a single slot, so two texts that hash to the same slot push each other out.
constexpr std::size_t TextCacheSlots = 256;
// A column's texts are judged after this many lookups: with fewer than FewestRepeats found, the
// next ColumnPass texts of the column are made without the cache.
constexpr int ColumnProbe = 64;
constexpr int FewestRepeats = 8;
constexpr int ColumnPass = 1024;

// Where a text is looked for in the cache: FNV-1a of its bytes.
std::size_t slotOf(QByteArrayView bytes)
{
    std::uint32_t hash = 2166136261U;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    // The upper half is folded in so the high bits of the hash affect the slot; the modulo keeps
    // only the low 8 bits.
    return (hash ^ (hash >> 16)) % TextCacheSlots;
}

} // namespace

// The slots start with size -1, so no lookup matches a slot until a text is stored in it.
XlsxTextCache::XlsxTextCache() : m_slots(TextCacheSlots) {}

QString XlsxTextCache::made(QByteArrayView utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype size = utf8.size();
    // One UTF-8 byte gives at most one UTF-16 unit, and text() passes at most Longest bytes, so
    // the buffer cannot overflow.
    char16_t units[Longest];
    qsizetype count = 0;
    for (qsizetype i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            units[count++] = c;
            ++i;
            continue;
        }
        // Two- and four-byte lead bytes, stray continuation bytes and cut-off sequences all go to
        // Qt's decoder.
        if ((c & 0xF0) != 0xE0 || size - i < 3 || (bytes[i + 1] & 0xC0) != 0x80 ||
            (bytes[i + 2] & 0xC0) != 0x80)
            return QString::fromUtf8(utf8);
        // For 甲, the bytes E7 94 B2 give (7<<12)|(0x14<<6)|0x32 = 0x7532.
        const auto unit = char16_t(((c & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
        if (unit < 0x800 || (unit >= 0xD800 && unit < 0xE000))
            return QString::fromUtf8(utf8); // overlong, or a surrogate: replaced as Qt replaces them
        units[count++] = unit;
        i += 3;
    }
    return QString(reinterpret_cast<const QChar*>(units), count);
}

XlsxTextCache::ColumnUse* XlsxTextCache::useOf(int column)
{
    // An unknown column (-1) or one out of range gets no counts, so its texts always go through
    // the cache.
    if (column < 0 || column >= XlsxMaxColumns)
        return nullptr;
    // The vector grows on demand, up to the highest column met.
    if (std::size_t(column) >= m_columns.size())
        m_columns.resize(std::size_t(column) + 1);
    return &m_columns[std::size_t(column)];
}

void XlsxTextCache::note(ColumnUse* use, bool found)
{
    ++use->looked;
    if (found)
        ++use->found;
    // Every 64 lookups the column is judged. With fewer than 8 hits, say 5, its next 1024 texts
    // skip the cache. The counts restart either way, and text() does not count lookups while
    // passing is above zero.
    if (use->looked < ColumnProbe)
        return;
    if (use->found < FewestRepeats)
        use->passing = ColumnPass;
    use->looked = 0;
    use->found = 0;
}

QString XlsxTextCache::text(QByteArrayView utf8, int column)
{
    // An empty value gives a null QString and leaves the cache alone.
    if (utf8.isEmpty())
        return {};
    // Longer texts are converted each time; they are neither stored nor counted.
    if (utf8.size() > Longest)
        return QString::fromUtf8(utf8);
    ColumnUse* use = useOf(column);
    if (use && use->passing > 0) {
        --use->passing;
        return made(utf8);
    }
    Slot& slot = m_slots[slotOf(utf8)];
    // The size is compared first, so memcmp reads only bytes the slot holds. A slot that is still
    // empty (size -1) never matches a non-empty value.
    const bool found =
        slot.size == utf8.size() && std::memcmp(slot.bytes, utf8.data(), std::size_t(utf8.size())) == 0;
    if (!found) {
        // On a miss the new text replaces whatever the slot held.
        slot.text = made(utf8);
        slot.size = utf8.size();
        std::memcpy(slot.bytes, utf8.data(), std::size_t(utf8.size()));
    }
    if (use)
        note(use, found);
    return slot.text;
}

namespace
{

QString numberText(double value)
{
    // With 15 significant digits, binary noise is dropped: 0.1+0.2 shows as "0.3".
    return QString::number(value, 'g', 15);
}

// "2026-03-01", as Qt::ISODate writes the years a sheet's dates have (1900 to 9999).
QString isoDateText(const QDate& day)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    // Years that are not four digits are left to Qt's own ISO formatting.
    if (year < 1000 || year > 9999)
        return day.toString(Qt::ISODate);
    // For 2026-03-01 the digits come out as 2,0,2,6 - 0,3 - 0,1.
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
bool readNumber(QByteArrayView value, double* number)
{
    // Whole numbers short enough to be exact, as most are, straight from their digits.
    constexpr qsizetype ExactDigits = 15;
    // Up to 15 digits fit a qint64 and stay exact as a double (below 2^53), so "42" becomes 42
    // directly.
    if (!value.isEmpty() && value.size() <= ExactDigits) {
        qint64 whole = 0;
        qsizetype i = 0;
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            whole = whole * 10 + (value[i] - '0');
        // Any other character, as in "-1" or "1.5", sends the value on to the general parsers.
        if (i == value.size()) {
            *number = double(whole);
            return true;
        }
    }
    const QByteArrayView trimmed = value.trimmed();
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, failure] = std::from_chars(trimmed.data(), end, *number);
    // The whole trimmed text must be used, so "1.5abc" fails here. Infinities and NaNs that get
    // through are refused later by cellOf.
    if (failure == std::errc() && stop == end && !trimmed.isEmpty())
        return true;
    bool ok = false;
    // A non-ASCII byte goes through QString, so trimming follows Unicode white space.
    for (const char c : trimmed)
        if (static_cast<unsigned char>(c) >= 0x80) {
            *number = QString::fromUtf8(value).trimmed().toDouble(&ok);
            return ok;
        }
    *number = trimmed.toByteArray().toDouble(&ok);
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
    // Anything else, including a missing t or "n", is read as a number.
    return CellType::Number;
}

// A cell's value (<v>) as the file shows it.
TableCell cellOf(CellType type, int style, QByteArrayView value, const XlsxSheetContext& context,
                 XlsxTextCache* texts, int column)
{
    TableCell cell;
    if (type == CellType::Inline) {
        cell.text = texts->text(value, column);
    } else if (type == CellType::Shared) {
        bool ok = false;
        const int index = XlsxIntOf(value, &ok);
        // An index outside the shared strings, or one that cannot be read, leaves the cell empty.
        if (ok && index >= 0 && index < context.strings->size())
            cell.text = context.strings->at(index);
    } else if (type == CellType::Text) {
        cell.text = texts->text(value, column);
    } else if (type == CellType::Boolean) {
        // Only "1" is TRUE; any other value, empty included, is FALSE.
        cell.text = value == QByteArrayView("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (type == CellType::Date) {
        const QString text = QString::fromUtf8(value);
        // Only the first ten characters are parsed, so "2026-03-01T08:00:00" gives the date and
        // the text "2026-03-01". An unreadable date keeps its raw text and no date.
        cell.date = QDate::fromString(text.left(10), Qt::ISODate);
        cell.text = cell.date.isValid() ? cell.date.toString(Qt::ISODate) : text;
    } else if (!value.isEmpty()) {
        double number = 0;
        // Text that is not a number, or one that is not finite, stays as text with isNumber false.
        if (!readNumber(value, &number) || !std::isfinite(number)) {
            cell.text = QString::fromUtf8(value);
        } else {
            cell.isNumber = true;
            cell.number = number;
            const bool dateStyled =
                style >= 0 && style < context.dateStyles->size() && context.dateStyles->at(style);
            if (dateStyled)
                cell.date = SpreadsheetDate(number, context.date1904);
            // A serial that SpreadsheetDate refuses, such as 0 on the 1900 system, is shown as a
            // number.
            cell.text = cell.date.isValid() ? isoDateText(cell.date) : numberText(number);
        }
    }
    return cell;
}

} // namespace

TableCell XlsxCellOf(QByteArrayView type, QByteArrayView style, QByteArrayView value,
                     const XlsxSheetContext& context, XlsxTextCache* texts, int column)
{
    // An empty style reads as 0, as in ReadXlsxCell.
    return cellOf(cellTypeOf(type), XlsxIntOf(style), value, context, texts, column);
}

bool ReadXlsxCell(XmlScanner& xml, const XlsxSheetContext& context, XlsxCellScratch* scratch, TableCell* cell)
{
    const CellType type = cellTypeOf(xml.attribute("t"));
    const int style = XlsxIntOf(xml.attribute("s"));
    // The usual cells, <v>1</v> and <is><t>甲</t></is>, straight from the sheet's bytes.
    QByteArrayView text;
    if (type == CellType::Inline ? xml.readTextThrough({"is", "t"}, &text)
                                 : xml.readTextThrough({"v"}, &text)) {
        *cell = cellOf(type, style, text, context, &scratch->texts, -1);
        return true;
    }
    QByteArray& value = scratch->value;
    QByteArray& inlineText = scratch->inlineText;
    // The buffers are emptied but keep their memory for the next cell.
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
            // A later <v> replaces an earlier one.
            value.resize(0);
            read = xml.readElementText(&value);
        } else if (xml.isNamed("is")) {
            inlineText.resize(0);
            read = ReadXlsxStringItem(xml, &inlineText);
        } else {
            // Any other child is skipped whole, so its end tags never reach the </c> check above.
            read = xml.skipElement(); // a formula: its cached value is the <v> beside it
        }
        if (!read)
            return false;
    }
    *cell = cellOf(type, style, type == CellType::Inline ? inlineText : value, context, &scratch->texts, -1);
    return true;
}

} // namespace vantrel
