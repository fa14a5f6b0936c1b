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
enum ByteKind : unsigned char { StartsName = 1, InName = 2, Space = 4, SpecialInValue = 8 };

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
    bool take(std::string_view text)
    {
        if (std::size_t(m_end - m_at) < text.size() || std::memcmp(m_at, text.data(), text.size()) != 0)
            return false;
        m_at += text.size();
        return true;
    }
    // Past the start of an element named `name` (and not of a longer name).
    bool takeStart(std::string_view name)
    {
        const char* before = m_at;
        if (take("<") && take(name) && m_at < m_end && !is(*m_at, InName) &&
            static_cast<unsigned char>(*m_at) < 0x80)
            return true;
        m_at = before;
        return false;
    }

    Outcome readRow(QString* error);

private:
    bool readTag(Tag* tag);
    bool readAttribute(std::string_view* names, int* count, Tag* tag);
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
    std::string_view names[MostAttributes];
    int count = 0;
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
        if (m_at == before || !readAttribute(names, &count, tag))
            return false;
    }
}

bool UsualRows::readAttribute(std::string_view* names, int* count, Tag* tag)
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
    const char quote = *m_at++;
    const char* start = m_at;
    const void* found = std::memchr(m_at, quote, std::size_t(m_end - m_at));
    if (!found)
        return false;
    m_at = static_cast<const char*>(found) + 1;
    const QByteArrayView value(start, m_at - 1 - start);
    for (const char c : value)
        if (is(c, SpecialInValue))
            return false;
    for (int i = 0; i < *count; ++i)
        if (names[i] == qualified)
            return false; // the scanner refuses the repeat
    if (*count == MostAttributes)
        return false;
    names[(*count)++] = qualified;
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
    const void* found = std::memchr(m_at, '<', std::size_t(m_end - m_at));
    if (!found)
        return false;
    const QByteArrayView raw(m_at, static_cast<const char*>(found) - m_at);
    m_at = static_cast<const char*>(found);
    if (!NeedsXmlDecoding(raw, false)) {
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
    m_rows->placeCell(column, XlsxCellOf(tag.t, tag.s, value, m_rows->context(), &m_rows->scratch().texts));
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
