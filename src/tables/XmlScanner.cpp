#include "tables/XmlScanner.h"

#include "tables/XmlText.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace vantrel
{

namespace
{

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

std::string_view viewOf(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

std::string_view localPart(std::string_view qualified)
{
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
    if (!IsXmlText(m_at, m_end))
        m_token = Token::Failed;
}

XmlScanner::Token XmlScanner::fail()
{
    m_at = m_end;
    return m_token = Token::Failed;
}

QByteArrayView XmlScanner::attribute(std::string_view localName) const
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
        m_open.pop_back();
        return m_token = Token::EndElement;
    }
    m_attributes.clear();
    m_decoded.clear();
    while (m_at < m_end) {
        if (*m_at != '<') {
            const void* found = std::memchr(m_at, '<', std::size_t(m_end - m_at));
            const char* end = found ? static_cast<const char*>(found) : m_end;
            if (!m_open.empty())
                return finishText(end);
            for (; m_at < end; ++m_at)
                if (!isSpace(*m_at))
                    return fail(); // only white space lies outside the root element
            continue;
        }
        if (startsWith(m_at, m_end, "<?")) {
            if (!skipPast("?>"))
                return fail();
        } else if (startsWith(m_at, m_end, "<!--")) {
            if (!skipPast("-->"))
                return fail();
        } else {
            return readMarkup();
        }
    }
    if (!m_open.empty() || !m_rootSeen)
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
    if (startsWith(m_at, m_end, "<![CDATA[")) {
        if (m_open.empty())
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
    if (startsWith(m_at, m_end, "<!"))
        return fail(); // a document type declaration has no place in a workbook
    return startsWith(m_at, m_end, "</") ? readEndTag() : readStartTag();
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
        const std::string_view qualified(m_at, std::size_t(end - m_at));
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
        m_attributes.push_back({qualified, localPart(qualified), value});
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
            const auto code = ReferencedCharacter(rest.substr(1, semicolon - 1));
            if (!code)
                return false;
            AppendUtf8(out, *code);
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
