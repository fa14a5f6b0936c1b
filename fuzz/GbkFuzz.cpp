// Notice and report files are GBK bytes: reading any bytes, writing any text, and making user
// text safe for a GBK page.

#include "FuzzSupport.h"

#include "platform/Gbk.h"
#include "stats/ReportPage.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::BytesOf(data, size);
    const QString decoded = platform::fromGbk(bytes);
    FUZZ_CHECK(decoded.size() <= bytes.size());

    const QString text = fuzz::TextOf(bytes);
    const QByteArray encoded = platform::toGbk(text);
    FUZZ_CHECK(platform::gbkLength(text) == encoded.size());
    if (platform::fitsGbk(text))
        FUZZ_CHECK(platform::fromGbk(encoded) == text);

    // Escaped text always fits the page's code page and holds no markup of its own.
    const QString escaped = EscapeUserText(text);
    FUZZ_CHECK(platform::fitsGbk(escaped));
    for (const char markup : {'<', '>', '"', '\'', '{'})
        FUZZ_CHECK(!escaped.contains(QLatin1Char(markup)));
    return 0;
}
