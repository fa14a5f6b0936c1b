#include "tables/XlsxUsualRows.h"

#include "tables/XlsxRows.h"
#include "tables/XmlText.h"

#include <array>
#include <cstring>
#include <string_view>

namespace vantrel
{

namespace
{

constexpr int MostAttributes = 16;

// What ASCII bytes are in a tag: a name's, white space, or what a value is not read straight with.
enum ByteKind : unsigned char {
    StartsName = 1,
    InName = 2,
    Space = 4,
    SpecialInValue = 8,
    DecodedInText = 16
};

constexpr std::array<unsigned char, 256> byteKinds()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 0x80; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        const bool rest = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        table[std::size_t(c)] = (start ? StartsName : 0) | (rest ? InName : 0);
    }
    for (const char c : {' ', '\t', '\n', '\r'})
        table[std::size_t(c)] |= Space;
    for (const char c : {'<', '&', '\t', '\n', '\r'})
        table[std::size_t(c)] |= SpecialInValue;
    for (const char c : {'&', '\r'})
        table[std::size_t(c)] |= DecodedInText;
    return table;
}

constexpr std::array<unsigned char, 256> ByteKinds = byteKinds();

bool is(char c, ByteKind kind)
{
    return ByteKinds[static_cast<unsigned char>(c)] & kind;
}

// The attributes a row or cell is read by; each the first of its local name, as the scanner gives it.
struct Tag {
    QByteArrayView r;
    QByteArrayView s;
    QByteArrayView t;
    bool empty = false; // <c/>
};

enum class Outcome { Read, Declined, Failed };

// The qualified names of a tag's attributes met so far, for the scanner's refusal of a repeat.
class AttributeNames
{
public:
    // False when the name was met already, or there are more than the usual layout has.
    bool add(const char* name, qsizetype size)
    {
        for (int i = 0; i < m_count; ++i)
            if (m_sizes[i] == size && std::memcmp(m_names[i], name, std::size_t(size)) == 0)
                return false;
        if (m_count == MostAttributes)
            return false;
        m_names[m_count] = name;
        m_sizes[m_count++] = size;
        return true;
    }

private:
    const char* m_names[MostAttributes];
    qsizetype m_sizes[MostAttributes];
    int m_count = 0;
};

// Walks the bytes of a run of rows; any shape it does not know declines the row it is in.
class UsualRows
{
public:
    UsualRows(QByteArrayView bytes, XlsxRowCollector* rows)
        : m_at(bytes.data()), m_end(bytes.data() + bytes.size()), m_rows(rows)
    {
    }

    const char* at() const { return m_at; }
    void skipSpace()
    {
        while (m_at < m_end && is(*m_at, Space))
            ++m_at;
    }
    // Past `text` when the bytes go on with it.
    template <std::size_t Size> bool take(const char (&text)[Size])
    {
        constexpr std::size_t length = Size - 1;
        if (std::size_t(m_end - m_at) < length || std::memcmp(m_at, text, length) != 0)
            return false;
        m_at += length;
        return true;
    }
    // Past the start of an element named `name` (and not of a longer name): "<" and the name.
    template <std::size_t Size> bool takeStart(const char (&name)[Size])
    {
        constexpr std::size_t length = Size; // the name and the "<" before it
        if (std::size_t(m_end - m_at) <= length || m_at[0] != '<' ||
            std::memcmp(m_at + 1, name, Size - 1) != 0 || is(m_at[length], InName) ||
            static_cast<unsigned char>(m_at[length]) >= 0x80)
            return false;
        m_at += length;
        return true;
    }

    Outcome readRow(QString* error);

private:
    bool readTag(Tag* tag);
    bool readAttribute(AttributeNames* names, Tag* tag);
    bool readText(QByteArrayView* text);
    bool readValue(const Tag& tag, QByteArrayView* value);
    bool readCell();

    const char* m_at;
    const char* const m_end;
    XlsxRowCollector* const m_rows;
};

// From just past an element's name to just past its start tag.
bool UsualRows::readTag(Tag* tag)
{
    AttributeNames names;
    for (;;) {
        const char* before = m_at;
        skipSpace();
        if (m_at >= m_end)
            return false;
        if (*m_at == '>') {
            ++m_at;
            return true;
        }
        if (*m_at == '/') {
            tag->empty = true;
            return take("/>");
        }
        // Attributes are set apart by white space.
        if (m_at == before || !readAttribute(&names, tag))
            return false;
    }
}

bool UsualRows::readAttribute(AttributeNames* names, Tag* tag)
{
    if (!is(*m_at, StartsName))
        return false;
    const char* name = m_at;
    const char* colon = nullptr;
    for (; m_at < m_end && is(*m_at, InName); ++m_at)
        if (*m_at == ':')
            colon = m_at;
    const std::string_view qualified(name, std::size_t(m_at - name));
    skipSpace();
    if (!take("="))
        return false;
    skipSpace();
    if (m_at >= m_end || (*m_at != '"' && *m_at != '\''))
        return false;
    // The value's end and whether it is plain, in one pass: values are short.
    const char quote = *m_at++;
    const char* start = m_at;
    unsigned char kinds = 0;
    for (; m_at < m_end && *m_at != quote; ++m_at)
        kinds |= ByteKinds[static_cast<unsigned char>(*m_at)];
    if (m_at >= m_end || (kinds & SpecialInValue))
        return false;
    const QByteArrayView value(start, m_at - start);
    ++m_at;
    if (!names->add(qualified.data(), qsizetype(qualified.size())))
        return false; // the scanner refuses the repeat
    const std::string_view local =
        colon ? qualified.substr(std::size_t(colon + 1 - name)) : qualified; // as "x:r" is r
    if (local.size() != 1)
        return true;
    QByteArrayView* slot = local[0] == 'r'   ? &tag->r
                           : local[0] == 's' ? &tag->s
                           : local[0] == 't' ? &tag->t
                                             : nullptr;
    if (slot && slot->data() == nullptr) // none yet: a value's view is never null
        *slot = value;
    return true;
}

// The text up to the next markup, decoded as the scanner decodes texts.
bool UsualRows::readText(QByteArrayView* text)
{
    const char* start = m_at;
    unsigned char kinds = 0;
    for (; m_at < m_end && *m_at != '<'; ++m_at)
        kinds |= ByteKinds[static_cast<unsigned char>(*m_at)];
    if (m_at >= m_end)
        return false;
    const QByteArrayView raw(start, m_at - start);
    if (!(kinds & DecodedInText)) {
        *text = raw;
        return true;
    }
    QByteArray& decoded = m_rows->scratch().value;
    if (!DecodeXmlText(raw, false, &decoded))
        return false;
    *text = decoded;
    return true;
}

// From just past a cell's start tag to just past its end: its <v>, or its <is><t> when it is an
// inline string, or nothing.
bool UsualRows::readValue(const Tag& tag, QByteArrayView* value)
{
    *value = QByteArrayView();
    if (tag.empty)
        return true;
    skipSpace();
    if (tag.t == QByteArrayView("inlineStr")) {
        if (take("<is>")) {
            skipSpace();
            if (!take("<t>") && !take("<t xml:space=\"preserve\">"))
                return false;
            if (!readText(value) || !take("</t>"))
                return false;
            skipSpace();
            if (!take("</is>"))
                return false;
            skipSpace();
        }
    } else if (take("<v>")) {
        if (!readText(value) || !take("</v>"))
            return false;
        skipSpace();
    }
    return take("</c>");
}

// From just past "<c".
bool UsualRows::readCell()
{
    Tag tag;
    if (!readTag(&tag))
        return false;
    const int column = m_rows->columnOf(tag.r);
    if (column < 0)
        return false; // the token by token reading says what is wrong
    QByteArrayView value;
    if (!readValue(tag, &value))
        return false;
    m_rows->placeCell(column,
                      XlsxCellOf(tag.t, tag.s, value, m_rows->context(), &m_rows->scratch().texts, column));
    return true;
}

// From just past "<row" to just past the row's end.
Outcome UsualRows::readRow(QString* error)
{
    Tag tag;
    if (!readTag(&tag))
        return Outcome::Declined;
    m_rows->startRow(tag.r);
    if (!tag.empty) {
        for (;;) {
            skipSpace();
            if (take("</row>"))
                break;
            if (!takeStart("c") || !readCell())
                return Outcome::Declined;
        }
    }
    return m_rows->endRow(error) ? Outcome::Read : Outcome::Failed;
}

} // namespace

bool ReadUsualXlsxRows(QByteArrayView bytes, XlsxRowCollector* rows, qsizetype* read, QString* error)
{
    UsualRows reader(bytes, rows);
    const char* done = reader.at();
    for (;;) {
        reader.skipSpace();
        if (!reader.takeStart("row"))
            break;
        const int mark = rows->mark();
        const Outcome outcome = reader.readRow(error);
        if (outcome == Outcome::Failed)
            return false;
        if (outcome == Outcome::Declined) {
            rows->backTo(mark);
            break;
        }
        done = reader.at();
    }
    *read = done - bytes.data();
    return true;
}

} // namespace vantrel
