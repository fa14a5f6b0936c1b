// Stored status texts (`myinfo`) as numbers, categories and colours.

#include "FuzzSupport.h"

#include "legend/Legend.h"
#include "stats/ReportModel.h"

#include <cmath>

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString status = fuzz::TextOf(fuzz::BytesOf(data, size));
    const double number = StatusNumber(status);
    FUZZ_CHECK(!std::isnan(number));
    const int category = CategoryOfStatus(status);
    FUZZ_CHECK(category >= 0 && category <= LegendCount);
    if (category > 0)
        FUZZ_CHECK(int(number) == category);
    // No legend labels exist here, so every status draws white.
    FUZZ_CHECK(ColourOfStatus(status) == White);

    const CategoryCounts counts = TallyRecords({{QStringLiteral("2015/03/02"), status, QString()}});
    int total = 0;
    for (const int count : counts)
        total += count;
    FUZZ_CHECK(total == (category > 0 ? 1 : 0));
    return 0;
}
