// Stored day keys and typed or listed date texts.

#include "FuzzSupport.h"

#include "stats/ReportPage.h"
#include "store/DateText.h"

using namespace vantrel;

// Reads the fuzzer's bytes through TextOf, so a leading 0xFF byte feeds raw UTF-16 units.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::TextOf(fuzz::BytesOf(data, size));
    const QDate date = DateOfText(text);
    // A valid date must survive its own day key: writing it as a key and reading that key back
    // gives the same date.
    if (date.isValid())
        FUZZ_CHECK(DateOfText(DateKeyOf(date)) == date);

    WeekdayLabel(DisplayDate(text));

    const QString before = TextBefore(text, QStringLiteral("/"));
    const QString after = TextAfter(text, QStringLiteral("/"));
    // Together the two parts must be shorter than the text; empty text forces both to be empty.
    FUZZ_CHECK(before.size() + after.size() < qMax<qsizetype>(text.size(), 1));
    return 0;
}
