// Stored status texts (`myinfo`) and colours (`colorset`.`colors`) as categories and colours.

#include "FuzzSupport.h"

#include "app/Colours.h"
#include "legend/Legend.h"
#include "stats/ReportModel.h"
#include "store/StoredValues.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::TextOf(fuzz::BytesOf(data, size));
    const int category = CategoryOfStatus(text);
    FUZZ_CHECK(category >= 0 && category <= StatusCategoryCount);
    if (category > 0)
        FUZZ_CHECK(text.trimmed().toInt() == category);
    // A status draws in its category's colour, and white when it names none.
    const LegendEntries legend = DesignLegend();
    FUZZ_CHECK(ColourOfStatus(legend, text) ==
               (category > 0 ? legend[std::size_t(category - 1)].colour : White));

    const CategoryCounts counts = TallyRecords({{QStringLiteral("2015/03/02"), text, QString()}});
    int total = 0;
    for (const int count : counts)
        total += count;
    FUZZ_CHECK(total == (category > 0 ? 1 : 0));

    FUZZ_CHECK(StoredColour(text, White + 1) <= White + 1);
    FUZZ_CHECK(!DisplayText(text).contains(QChar(0)));
    return 0;
}
