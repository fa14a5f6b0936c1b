#pragma once

#include <QStringView>

namespace vantrel
{

// Reads a text from left to right: fixed parts, runs of ASCII digits and its end. Cheaper than a
// regular expression for the fixed shapes of dates and file names read at start-up.
class TextScan
{
public:
    explicit TextScan(QStringView text) : m_text(text) {}

    // Takes `part` when the text goes on with it.
    bool take(QStringView part);
    // Takes as many ASCII digits as follow, up to `most` (any number when negative); false, taking
    // nothing, when fewer than `least` follow. A number too large for an int reads as 0.
    bool takeDigits(int least, int most, int* value);
    // Nothing follows, or only a final line break.
    bool atEnd() const;

    qsizetype position() const { return m_at; }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace vantrel
