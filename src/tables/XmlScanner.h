#pragma once

// A quick XML reader for the large parts of a workbook (its sheets and shared strings): it walks
// the UTF-8 bytes and hands out views of them - element names, attribute values, texts - decoding
// entity and character references and line ends only where a text has them. It refuses what the
// reading cannot trust: bytes that are no UTF-8 or control characters, tags that do not close in
// order, unquoted or repeated attributes, unknown references, more or less than one root element,
// and any document type declaration. Namespaces are not resolved: a name is its local part
// ("x:c" is "c"). Widget-free.

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace vantrel
{

class XmlScanner
{
public:
    enum class Token { StartElement, EndElement, Text, Finished, Failed };

    explicit XmlScanner(QByteArrayView data);

    // Moves to the next element start or end, or text (comments and processing instructions are
    // passed over); an empty element (<v/>) gives its start and then its end.
    Token next();
    bool failed() const { return m_token == Token::Failed; }

    // The local name of the element started or ended.
    QByteArrayView name() const { return m_name; }
    bool isNamed(std::string_view localName) const
    {
        return sameBytes(std::string_view(m_name.data(), std::size_t(m_name.size())), localName);
    }
    // The value of the started element's attribute (by local name), references decoded; empty when
    // it has none. Valid until the next token.
    QByteArrayView attribute(std::string_view localName) const
    {
        for (const Attribute& attribute : m_attributes)
            if (sameBytes(attribute.localName, localName))
                return attribute.value;
        return {};
    }
    // The text token, references and line ends decoded. Valid until the next token.
    QByteArrayView text() const { return m_text; }

    // From an element's start: the texts inside it, its children's included, appended to `text`;
    // leaves the scanner on the element's end. False when the document breaks off or fails.
    bool readElementText(QByteArray* text);
    // From an element's start: passes over it to its end.
    bool skipElement();
    // A shortcut for the usual shape of a sheet's leaves: from the start of an element whose whole
    // content is the chain of `children` (each holding only the next, none with attributes or
    // prefixes, as <is><t>甲</t></is>) around a text, that text (references and line ends decoded;
    // valid until the next token), and the scanner on the element's end. False, with the scanner
    // where it was, for content of any other shape, which is then read token by token.
    bool readTextThrough(std::initializer_list<std::string_view> children, QByteArrayView* text);

    // The bytes after the element start or end just read, for a reader of their usual content
    // (empty after an empty element's start, whose end comes next, and after a failure).
    QByteArrayView unread() const;
    // Passes over the first `count` bytes of unread(), which the caller read itself as whole
    // elements and white space, checked as this scanner checks them.
    void passOver(qsizetype count);

    // Whether the two are the same bytes; compared in line, as names are short.
    static bool sameBytes(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

private:
    struct Attribute {
        std::string_view qualifiedName;
        std::string_view localName;
        QByteArrayView value;
    };

    Token fail();
    Token finishText(const char* end);
    Token readMarkup();
    Token readEndTag();
    Token readStartTag();
    bool readAttributes(bool* empty);
    bool skipPast(QByteArrayView terminator);
    const char* nameEnd(const char* from) const;
    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    QByteArray m_converted; // the data in UTF-8, when it came in UTF-16
    const char* m_at = nullptr;
    const char* m_end = nullptr;
    Token m_token = Token::Finished;
    QByteArrayView m_name;
    QByteArrayView m_text;
    std::vector<std::string_view> m_open; // the qualified names of the open elements
    std::vector<Attribute> m_attributes;
    std::vector<QByteArray> m_decoded; // decoded attribute values, when they had references
    QByteArray m_decodedText;
    bool m_closePending = false; // an empty element's end comes next
    bool m_rootSeen = false;
};

} // namespace vantrel
