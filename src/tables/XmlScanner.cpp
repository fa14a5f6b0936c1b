#include "tables/XmlScanner.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace vantrel
{

namespace
{

constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
// The longest reference read (&#x10FFFF; and the named ones are shorter).
constexpr qsizetype LongestReference = 10;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The character starting at `p` (at most `left` bytes); its length in `length`, 0 when the bytes
// are no UTF-8 of an XML character.
std::uint32_t decodeUtf8(const unsigned char* p, qsizetype left, int* length)
{
    const unsigned char c = p[0];
    int size = 0;
    std::uint32_t code = 0;
    if ((c & 0xE0) == 0xC0) {
        size = 2;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        size = 3;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        size = 4;
        code = c & 0x07;
    }
    *length = 0;
    if (size == 0 || left < size)
        return 0;
    for (int i = 1; i < size; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Smallest[size] || !isXmlChar(code))
        return 0;
    *length = size;
    return code;
}

// Whether the bytes are UTF-8 holding only characters XML allows; eight ASCII bytes at a time
// where they are printable.
bool isXmlText(const char* begin, const char* end)
{
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* last = reinterpret_cast<const unsigned char*>(end);
    while (p < last) {
        if (last - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t control = (word - EveryByte * 0x20) & ~word & HighBits; // a byte below 0x20
            if (((word & HighBits) | control) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            if (*p < 0x20 && !isSpace(char(*p)))
                return false;
            ++p;
            continue;
        }
        int length = 0;
        decodeUtf8(p, last - p, &length);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

void appendUtf8(QByteArray* out, std::uint32_t code)
{
    if (code < 0x80) {
        out->append(char(code));
    } else if (code < 0x800) {
        out->append(char(0xC0 | (code >> 6)));
        out->append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->append(char(0xE0 | (code >> 12)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    } else {
        out->append(char(0xF0 | (code >> 18)));
        out->append(char(0x80 | ((code >> 12) & 0x3F)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    }
}

// The character a reference's body ("amp", "#65", "#x4E2D") stands for; nullopt for none.
std::optional<std::uint32_t> referenced(std::string_view body)
{
    if (body == "lt")
        return '<';
    if (body == "gt")
        return '>';
    if (body == "amp")
        return '&';
    if (body == "quot")
        return '"';
    if (body == "apos")
        return '\'';
    if (body.size() < 2 || body[0] != '#')
        return std::nullopt;
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;
    std::uint32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        code = code * (hex ? 16 : 10) + std::uint32_t(digit);
        if (code > 0x10FFFF)
            return std::nullopt;
    }
    return isXmlChar(code) ? std::optional<std::uint32_t>(code) : std::nullopt;
}

std::string_view viewOf(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

QByteArrayView localPart(QByteArrayView qualified)
{
    const std::size_t colon = viewOf(qualified).rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.sliced(qsizetype(colon) + 1);
}

bool needsDecoding(QByteArrayView raw, bool attribute)
{
    for (const char c : raw)
        if (c == '&' || c == '\r' || (attribute && (c == '\t' || c == '\n')))
            return true;
    return false;
}

const QByteArray Utf16LittleMark("\xFF\xFE", 2);
const QByteArray Utf16BigMark("\xFE\xFF", 2);
const QByteArray Utf8Mark("\xEF\xBB\xBF", 3);

} // namespace

XmlScanner::XmlScanner(QByteArrayView data)
{
    // Workbooks are UTF-8; a part in UTF-16 is read as the same text in UTF-8.
    if (data.startsWith(Utf16LittleMark) || data.startsWith(Utf16BigMark)) {
        m_converted =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2).toUtf8();
        data = m_converted;
    }
    if (data.startsWith(Utf8Mark))
        data = data.sliced(Utf8Mark.size());
    m_at = data.data();
    m_end = data.data() + data.size();
    if (!isXmlText(m_at, m_end))
        m_token = Token::Failed;
}

XmlScanner::Token XmlScanner::fail()
{
    m_at = m_end;
    return m_token = Token::Failed;
}

QByteArrayView XmlScanner::attribute(QByteArrayView localName) const
{
    for (const Attribute& attribute : m_attributes)
        if (attribute.localName == localName)
            return attribute.value;
    return {};
}

XmlScanner::Token XmlScanner::next()
{
    if (m_token == Token::Failed)
        return m_token;
    if (m_closePending) {
        m_closePending = false;
        m_open.removeLast();
        return m_token = Token::EndElement;
    }
    m_attributes.clear();
    m_decoded.clear();
    while (m_at < m_end) {
        if (*m_at != '<') {
            const void* found = std::memchr(m_at, '<', std::size_t(m_end - m_at));
            const char* end = found ? static_cast<const char*>(found) : m_end;
            if (!m_open.isEmpty())
                return finishText(end);
            for (; m_at < end; ++m_at)
                if (!isSpace(*m_at))
                    return fail(); // only white space lies outside the root element
            continue;
        }
        const QByteArrayView rest(m_at, m_end - m_at);
        if (rest.startsWith("<?")) {
            if (!skipPast("?>"))
                return fail();
        } else if (rest.startsWith("<!--")) {
            if (!skipPast("-->"))
                return fail();
        } else {
            return readMarkup();
        }
    }
    if (!m_open.isEmpty() || !m_rootSeen)
        return fail();
    return m_token = Token::Finished;
}

XmlScanner::Token XmlScanner::finishText(const char* end)
{
    const QByteArrayView raw(m_at, end - m_at);
    m_at = end;
    m_text = raw;
    if (needsDecoding(raw, false)) {
        if (!decode(raw, false, &m_decodedText))
            return fail();
        m_text = m_decodedText;
    }
    return m_token = Token::Text;
}

XmlScanner::Token XmlScanner::readMarkup()
{
    const QByteArrayView rest(m_at, m_end - m_at);
    if (rest.startsWith("<![CDATA[")) {
        if (m_open.isEmpty())
            return fail();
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
    if (rest.startsWith("<!"))
        return fail(); // a document type declaration has no place in a workbook
    return rest.startsWith("</") ? readEndTag() : readStartTag();
}

XmlScanner::Token XmlScanner::readEndTag()
{
    const char* start = m_at + 2;
    const char* end = nameEnd(start);
    if (end == start)
        return fail();
    const QByteArrayView qualified(start, end - start);
    m_at = end;
    skipSpace();
    if (m_at >= m_end || *m_at != '>' || m_open.isEmpty() || m_open.last() != qualified)
        return fail();
    ++m_at;
    m_open.removeLast();
    m_name = localPart(qualified);
    return m_token = Token::EndElement;
}

XmlScanner::Token XmlScanner::readStartTag()
{
    const char* start = m_at + 1;
    const char* end = nameEnd(start);
    if (end == start || (m_open.isEmpty() && m_rootSeen))
        return fail();
    const QByteArrayView qualified(start, end - start);
    m_at = end;
    bool empty = false;
    if (!readAttributes(&empty))
        return fail();
    m_rootSeen = true;
    m_open.append(qualified);
    m_name = localPart(qualified);
    m_closePending = empty;
    return m_token = Token::StartElement;
}

bool XmlScanner::readAttributes(bool* empty)
{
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
            *empty = true;
            m_at += 2;
            return m_at <= m_end && m_at[-1] == '>';
        }
        const char* end = nameEnd(m_at);
        if (m_at == before || end == m_at)
            return false; // attributes are set apart by white space
        const QByteArrayView qualified(m_at, end - m_at);
        m_at = end;
        skipSpace();
        if (m_at >= m_end || *m_at != '=')
            return false;
        ++m_at;
        skipSpace();
        if (m_at >= m_end || (*m_at != '"' && *m_at != '\''))
            return false;
        const char quote = *m_at++;
        const void* found = std::memchr(m_at, quote, std::size_t(m_end - m_at));
        if (!found)
            return false;
        QByteArrayView value(m_at, static_cast<const char*>(found) - m_at);
        m_at = static_cast<const char*>(found) + 1;
        if (viewOf(value).find('<') != std::string_view::npos)
            return false;
        for (const Attribute& other : m_attributes)
            if (other.qualifiedName == qualified)
                return false;
        if (needsDecoding(value, true)) {
            QByteArray decoded;
            if (!decode(value, true, &decoded))
                return false;
            m_decoded.push_back(decoded);
            value = m_decoded.back();
        }
        m_attributes.append({qualified, localPart(qualified), value});
    }
}

bool XmlScanner::skipPast(QByteArrayView terminator)
{
    const std::string_view rest(m_at, std::size_t(m_end - m_at));
    const std::size_t found = rest.find(viewOf(terminator));
    if (found == std::string_view::npos)
        return false;
    m_at += found + std::size_t(terminator.size());
    return true;
}

bool XmlScanner::decode(QByteArrayView raw, bool attribute, QByteArray* out) const
{
    out->clear();
    out->reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            out->append(attribute ? ' ' : '\n');
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else if (attribute && (c == '\t' || c == '\n')) {
            out->append(' ');
        } else if (c == '&') {
            const std::string_view rest = viewOf(raw.sliced(i)).substr(0, LongestReference + 2);
            const std::size_t semicolon = rest.find(';');
            if (semicolon == std::string_view::npos)
                return false;
            const auto code = referenced(rest.substr(1, semicolon - 1));
            if (!code)
                return false;
            appendUtf8(out, *code);
            i += qsizetype(semicolon);
        } else {
            out->append(c);
        }
    }
    return true;
}

const char* XmlScanner::nameEnd(const char* from) const
{
    if (from >= m_end || !isNameStart(static_cast<unsigned char>(*from)))
        return from;
    const char* end = from + 1;
    while (end < m_end && isNameChar(static_cast<unsigned char>(*end)))
        ++end;
    return end;
}

void XmlScanner::skipSpace()
{
    while (m_at < m_end && isSpace(*m_at))
        ++m_at;
}

bool XmlScanner::readElementText(QByteArray* text)
{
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

} // namespace vantrel
