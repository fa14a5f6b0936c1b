/*
 * Pulls XML tokens out of a byte buffer in place: next() gives element starts and ends, texts, the
 * finish, or a failure that sticks for every later call. A stack of open qualified names makes
 * each end tag match its start and allows a single root, with only white space, comments and
 * processing instructions outside it. An empty element gives its start, then its end on the
 * following call. Names, attributes and texts are views into the data or into buffers the scanner
 * owns, and most are replaced by the next call. unread, passOver and readTextThrough let a caller
 * take simple runs of bytes directly and resume token by token.
 */
#include "tables/XmlScanner.h"

#include "tables/XmlText.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

namespace vantrel
{

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Which bytes may start a name and which may go on with one, looked up instead of compared.
enum NameByte : unsigned char { InName = 1, StartsName = 2 };

// Bytes from 0x80 up count as name bytes, so UTF-8 names pass without being decoded; digits, '-'
// and '.' only go on with a name.
constexpr std::array<unsigned char, 256> nameBytes()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool start =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool rest = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        table[std::size_t(c)] = (start ? StartsName : 0) | (rest ? InName : 0);
    }
    return table;
}

constexpr std::array<unsigned char, 256> NameBytes = nameBytes();

// What bytes mean inside an attribute's value.
enum ValueByte : unsigned char { RefusedInValue = 1, DecodedInValue = 2 };

// '<' is refused in a value; '&', tabs and line breaks send the value through DecodeXmlText.
constexpr std::array<unsigned char, 256> valueBytes()
{
    std::array<unsigned char, 256> table{};
    table[static_cast<unsigned char>('<')] = RefusedInValue;
    for (const char c : {'&', '\r', '\t', '\n'})
        table[static_cast<unsigned char>(c)] = DecodedInValue;
    return table;
}

constexpr std::array<unsigned char, 256> ValueBytes = valueBytes();

bool isNameStart(char c)
{
    return NameBytes[static_cast<unsigned char>(c)] & StartsName;
}

bool isNameChar(char c)
{
    return NameBytes[static_cast<unsigned char>(c)] & InName;
}

std::string_view viewOf(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

std::string_view localPart(std::string_view qualified)
{
    // The part after the last colon: "x:row" gives "row", and a name with no colon is itself.
    const std::size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

QByteArrayView bytesOf(std::string_view text)
{
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

bool startsWith(const char* at, const char* end, std::string_view prefix)
{
    return std::size_t(end - at) >= prefix.size() && std::string_view(at, prefix.size()) == prefix;
}

// The tag <name> or </name> at `at`, exactly as written there; where it ends, or null.
const char* pastTag(const char* at, const char* end, std::string_view name, bool closing)
{
    // The tag "</t>" is 4 bytes for the name "t"; no white space or attributes are accepted
    // inside.
    const std::size_t length = name.size() + (closing ? 3 : 2);
    if (std::size_t(end - at) < length || at[0] != '<' || (closing && at[1] != '/'))
        return nullptr;
    const char* named = at + (closing ? 2 : 1);
    if (!XmlScanner::sameBytes(std::string_view(named, name.size()), name) || named[name.size()] != '>')
        return nullptr;
    return at + length;
}

const QByteArray Utf16LittleMark("\xFF\xFE", 2);
const QByteArray Utf16BigMark("\xFE\xFF", 2);
const QByteArray Utf8Mark("\xEF\xBB\xBF", 3);

} // namespace

XmlScanner::XmlScanner(QByteArrayView data)
{
    // Workbooks are UTF-8; a part in UTF-16 is read as the same text in UTF-8.
    if (data.startsWith(Utf16LittleMark) || data.startsWith(Utf16BigMark)) {
        // The UTF-16 text is kept in m_converted so the views stay valid; an odd last byte is
        // dropped by the halving.
        m_converted =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2).toUtf8();
        data = m_converted;
    }
    if (data.startsWith(Utf8Mark))
        data = data.sliced(Utf8Mark.size());
    m_at = data.data();
    m_end = data.data() + data.size();
    // A failure here makes every call to next() return Failed.
    if (!IsXmlText(m_at, m_end))
        m_token = Token::Failed;
}

XmlScanner::Token XmlScanner::fail()
{
    // Moving to the end leaves nothing to read after a failure.
    m_at = m_end;
    return m_token = Token::Failed;
}

XmlScanner::Token XmlScanner::next()
{
    if (m_token == Token::Failed)
        return m_token;
    // The end of an element written as <x/>, held back from the call that gave its start.
    if (m_closePending) {
        m_closePending = false;
        m_open.pop_back();
        return m_token = Token::EndElement;
    }
    // Attribute views from the previous token end here.
    m_attributes.clear();
    m_decoded.clear();
    while (m_at < m_end) {
        if (*m_at != '<') {
            const void* found = std::memchr(m_at, '<', std::size_t(m_end - m_at));
            const char* end = found ? static_cast<const char*>(found) : m_end;
            // Text runs up to the next '<', or to the end of the data, which then fails on the
            // next call because elements are still open.
            if (!m_open.empty())
                return finishText(end);
            for (; m_at < end; ++m_at)
                if (!isSpace(*m_at))
                    return fail(); // only white space lies outside the root element
            continue;
        }
        // A '<' as the last byte reads as a start tag, which then finds no name and fails.
        const char second = m_at + 1 < m_end ? m_at[1] : '\0';
        if (second == '/')
            return readEndTag();
        if (second == '?') {
            if (!skipPast("?>"))
                return fail();
        } else if (startsWith(m_at, m_end, "<!--")) {
            if (!skipPast("-->"))
                return fail();
        } else {
            return second == '!' ? readMarkup() : readStartTag();
        }
    }
    // Data with no root element, or with elements left open, fails.
    if (!m_open.empty() || !m_rootSeen)
        return fail();
    return m_token = Token::Finished;
}

XmlScanner::Token XmlScanner::finishText(const char* end)
{
    const QByteArrayView raw(m_at, end - m_at);
    m_at = end;
    m_text = raw;
    // Without references or carriage returns the text stays a view into the data; otherwise it
    // lies in m_decodedText, which the next decoded text replaces.
    if (NeedsXmlDecoding(raw, false)) {
        if (!DecodeXmlText(raw, false, &m_decodedText))
            return fail();
        m_text = m_decodedText;
    }
    return m_token = Token::Text;
}

XmlScanner::Token XmlScanner::readMarkup()
{
    if (startsWith(m_at, m_end, "<![CDATA[")) {
        if (m_open.empty())
            return fail();
        // 9 is the length of "<![CDATA["; after skipPast, m_at - 3 leaves out the "]]>", so
        // "<![CDATA[a]]>" gives "a".
        const char* start = m_at + 9;
        m_at = start;
        if (!skipPast("]]>"))
            return fail();
        m_text = QByteArrayView(start, m_at - 3 - start);
        if (viewOf(m_text).find('\r') != std::string_view::npos) {
            // Line ends as in any text; references are not read in a CDATA section.
            m_decodedText = m_text.toByteArray().replace("\r\n", "\n").replace('\r', '\n');
            m_text = m_decodedText;
        }
        return m_token = Token::Text;
    }
    return fail(); // a document type declaration has no place in a workbook
}

XmlScanner::Token XmlScanner::readEndTag()
{
    const char* start = m_at + 2;
    const char* end = nameEnd(start);
    if (end == start)
        return fail();
    const std::string_view qualified(start, std::size_t(end - start));
    m_at = end;
    skipSpace();
    // White space may come before '>', and the qualified name must match the innermost open
    // element byte for byte.
    if (m_at >= m_end || *m_at != '>' || m_open.empty() || m_open.back() != qualified)
        return fail();
    ++m_at;
    m_open.pop_back();
    m_name = bytesOf(localPart(qualified));
    return m_token = Token::EndElement;
}

XmlScanner::Token XmlScanner::readStartTag()
{
    const char* start = m_at + 1;
    const char* end = nameEnd(start);
    // A start tag after the root has closed is a second root and fails.
    if (end == start || (m_open.empty() && m_rootSeen))
        return fail();
    const std::string_view qualified(start, std::size_t(end - start));
    m_at = end;
    bool empty = false;
    if (!readAttributes(&empty))
        return fail();
    m_rootSeen = true;
    m_open.push_back(qualified);
    m_name = bytesOf(localPart(qualified));
    m_closePending = empty;
    return m_token = Token::StartElement;
}

// Walks the tag with a pointer of its own, keeping the scanner's position until the tag is read.
bool XmlScanner::readAttributes(bool* empty)
{
    // m_at moves only once the whole tag is read.
    const char* at = m_at;
    const char* const end = m_end;
    const auto skipSpaces = [&at, end] {
        while (at < end && isSpace(*at))
            ++at;
    };
    for (;;) {
        const char* before = at;
        skipSpaces();
        if (at >= end)
            return false;
        if (*at == '>') {
            m_at = at + 1;
            return true;
        }
        if (*at == '/') {
            *empty = true;
            // The '/' must be followed at once by '>'; the bound check comes before m_at[-1] is
            // read.
            m_at = at + 2;
            return m_at <= end && m_at[-1] == '>';
        }
        // An attribute straight after the name or after a quoted value, as in r="A1"s="2", is
        // refused.
        if (at == before || !isNameStart(*at))
            return false; // attributes are set apart by white space
        const char* name = at;
        // The local name is taken after the last colon, as localPart does.
        const char* colon = *at == ':' ? at : nullptr;
        for (++at; at < end && isNameChar(*at); ++at)
            if (*at == ':')
                colon = at;
        const std::string_view qualified(name, std::size_t(at - name));
        const std::string_view local =
            colon ? std::string_view(colon + 1, std::size_t(at - colon - 1)) : qualified;
        skipSpaces();
        if (at >= end || *at != '=')
            return false;
        ++at;
        skipSpaces();
        if (at >= end || (*at != '"' && *at != '\''))
            return false;
        // The value's end and what its bytes need, in one pass: values are short.
        const char quote = *at++;
        const char* const valueStart = at;
        unsigned char kinds = 0;
        for (; at < end && *at != quote; ++at)
            kinds |= ValueBytes[static_cast<unsigned char>(*at)];
        if (at >= end)
            return false;
        QByteArrayView value(valueStart, at - valueStart);
        ++at;
        if (kinds & RefusedInValue)
            return false;
        const bool decodes = kinds & DecodedInValue;
        // A repeated qualified name fails the tag.
        for (const Attribute& other : m_attributes)
            if (sameBytes(other.qualifiedName, qualified))
                return false;
        if (decodes) {
            QByteArray decoded;
            if (!DecodeXmlText(value, true, &decoded))
                return false;
            m_decoded.push_back(decoded);
            value = m_decoded.back();
        }
        m_attributes.push_back({qualified, local, value});
    }
}

// When the terminator is missing, m_at is left where it was.
bool XmlScanner::skipPast(QByteArrayView terminator)
{
    const std::string_view rest(m_at, std::size_t(m_end - m_at));
    const std::size_t found = rest.find(viewOf(terminator));
    if (found == std::string_view::npos)
        return false;
    m_at += found + std::size_t(terminator.size());
    return true;
}

const char* XmlScanner::nameEnd(const char* from) const
{
    if (from >= m_end || !isNameStart(*from))
        return from;
    const char* end = from + 1;
    while (end < m_end && isNameChar(*end))
        ++end;
    return end;
}

bool XmlScanner::readElementText(QByteArray* text)
{
    // Called just after a StartElement, so depth 1 is that element; texts of all descendants are
    // joined, as "<t>a<b>c</b>d</t>" gives "acd".
    for (int depth = 1; depth > 0;) {
        switch (next()) {
        case Token::StartElement:
            ++depth;
            break;
        case Token::EndElement:
            --depth;
            break;
        case Token::Text:
            text->append(m_text.data(), m_text.size());
            break;
        default:
            return false;
        }
    }
    return true;
}

bool XmlScanner::skipElement()
{
    for (int depth = 1; depth > 0;) {
        const Token token = next();
        if (token == Token::StartElement)
            ++depth;
        else if (token == Token::EndElement)
            --depth;
        else if (token != Token::Text)
            return false;
    }
    return true;
}

QByteArrayView XmlScanner::unread() const
{
    // The bytes after a pending end, or after a failure, are not offered, so a caller reads
    // straight from the bytes only after an element's start tag or its end.
    if (m_closePending || m_token == Token::Failed)
        return {};
    return QByteArrayView(m_at, m_end - m_at);
}

void XmlScanner::passOver(qsizetype count)
{
    // Bounded by what is unread, so 0 is taken when nothing is offered. The open-element stack is
    // not touched, so the bytes passed over must hold whole elements.
    m_at += qBound<qsizetype>(0, count, unread().size());
    m_attributes.clear();
    m_decoded.clear();
}

// With children {"t"} after <si>, the bytes must read exactly "<t>text</t></si>". On any other
// shape it returns false with nothing moved, so the caller can read token by token instead.
bool XmlScanner::readTextThrough(std::initializer_list<std::string_view> children, QByteArrayView* text)
{
    if (m_token != Token::StartElement || m_closePending)
        return false;
    const char* at = m_at;
    for (const std::string_view child : children)
        if (!(at = pastTag(at, m_end, child, false)))
            return false;
    // The text cannot hold '<', so comments, CDATA and child elements inside it send the element
    // back to token by token reading.
    const void* found = std::memchr(at, '<', std::size_t(m_end - at));
    if (!found)
        return false;
    const QByteArrayView raw(at, static_cast<const char*>(found) - at);
    at = static_cast<const char*>(found);
    for (auto child = std::rbegin(children); child != std::rend(children); ++child)
        if (!(at = pastTag(at, m_end, *child, true)))
            return false;
    // After a StartElement with no end pending, the innermost open element is the one just
    // started.
    const std::string_view element = m_open.back();
    if (!(at = pastTag(at, m_end, element, true)))
        return false;
    if (NeedsXmlDecoding(raw, false)) {
        if (!DecodeXmlText(raw, false, &m_decodedText))
            return false; // read token by token, the reference fails there
        *text = m_decodedText;
    } else {
        *text = raw;
    }
    // On success the scanner stands as if that element's end had just been read.
    m_text = *text;
    m_at = at;
    m_attributes.clear();
    m_decoded.clear();
    m_open.pop_back();
    m_name = bytesOf(localPart(element));
    m_token = Token::EndElement;
    return true;
}

} // namespace vantrel
