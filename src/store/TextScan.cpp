/*
 * Reads a text from its current position through take, takeDigits and atEnd; each successful call
 * moves the shared position forward.
 */
#include "store/TextScan.h"

#include <limits>

namespace vantrel
{

bool TextScan::take(QStringView part)
{
    if (!m_text.mid(m_at).startsWith(part))
        return false;
    m_at += part.size();
    return true;
}

bool TextScan::takeDigits(int least, int most, int* value)
{
    constexpr int Largest = std::numeric_limits<int>::max();
    qsizetype end = m_at;
    long long number = 0;
    while (end < m_text.size() && (most < 0 || end - m_at < most) && m_text[end] >= u'0' &&
           m_text[end] <= u'9') {
        // The number stops growing once it is above int's largest value, so the long long never
        // overflows. Example: "12345" with most 3 takes "123" and reads 123.
        if (number <= Largest)
            number = number * 10 + (m_text[end].unicode() - u'0');
        ++end;
    }
    if (end - m_at < least)
        return false;
    m_at = end;
    *value = number <= Largest ? int(number) : 0;
    return true;
}

bool TextScan::atEnd() const
{
    return m_at == m_text.size() || (m_at + 1 == m_text.size() && m_text[m_at] == u'\n');
}

} // namespace vantrel
