#include "tables/XmlText.h"

#include <bit>
#include <cstring>

namespace vantrel
{

namespace
{

// The longest reference read (&#x10FFFF; and the named ones are shorter).
constexpr qsizetype LongestReference = 10;

constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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

} // namespace

namespace
{

// The high bit of each of the eight bytes that is not printable ASCII (below 0x20 or from 0x80);
// past the lowest, bits may be set for printable bytes too.
std::uint64_t unprintableBits(std::uint64_t word)
{
    const std::uint64_t control = (word - EveryByte * 0x20) & ~word; // a byte below 0x20
    return (word | control) & HighBits;
}

std::uint64_t wordAt(const unsigned char* p)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The length of the three-byte UTF-8 character at `p` (at least three bytes left), 0 when it is
// none or no XML character: most text past ASCII (Chinese above all) is of this kind.
int threeByteLength(const unsigned char* p)
{
    if ((p[0] & 0xF0) != 0xE0 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
        return 0;
    const std::uint32_t code =
        (std::uint32_t(p[0] & 0x0F) << 12) | (std::uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    const bool xmlChar = code >= 0x800 && (code < 0xD800 || code >= 0xE000) && code <= 0xFFFD;
    return xmlChar ? 3 : 0;
}

} // namespace

// Eight ASCII bytes at a time where they are printable, else straight to the first byte that is
// not; three-byte characters read in line.
bool IsXmlText(const char* begin, const char* end)
{
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* last = reinterpret_cast<const unsigned char*>(end);
    while (p < last) {
        if (last - p >= 8) {
            const std::uint64_t unprintable = unprintableBits(wordAt(p));
            if (unprintable == 0) {
                p += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little)
                p += std::countr_zero(unprintable) / 8; // the first byte is the lowest
        }
        if (*p < 0x80) {
            if (*p < 0x20 && !isSpace(char(*p)))
                return false;
            ++p;
            continue;
        }
        int length = last - p >= 3 ? threeByteLength(p) : 0;
        if (length == 0)
            decodeUtf8(p, last - p, &length);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

void AppendUtf8(QByteArray* out, std::uint32_t code)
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
std::optional<std::uint32_t> ReferencedCharacter(std::string_view body)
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

bool NeedsXmlDecoding(QByteArrayView raw, bool attribute)
{
    for (const char c : raw)
        if (c == '&' || c == '\r' || (attribute && (c == '\t' || c == '\n')))
            return true;
    return false;
}

bool DecodeXmlText(QByteArrayView raw, bool attribute, QByteArray* out)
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
            const QByteArrayView rest = raw.sliced(i).first(qMin(raw.size() - i, LongestReference + 2));
            const qsizetype semicolon = rest.indexOf(';');
            if (semicolon < 0)
                return false;
            const auto code =
                ReferencedCharacter(std::string_view(rest.data() + 1, std::size_t(semicolon - 1)));
            if (!code)
                return false;
            AppendUtf8(out, *code);
            i += semicolon;
        } else {
            out->append(c);
        }
    }
    return true;
}

} // namespace vantrel
