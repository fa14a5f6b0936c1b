// A worksheet's XML read both ways, token by token and with its usual rows read at once: the two
// give the same table or the same refusal, and a refusal says why.

#include "FuzzSupport.h"

#include "tables/XlsxRows.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QStringList strings{QStringLiteral("甲"), QStringLiteral("乙")};
    static const QVector<bool> dateStyles{false, true};
    const XlsxSheetContext context{&strings, &dateStyles, false};
    const QByteArray bytes = fuzz::BytesOf(data, size);
    const QString part = QStringLiteral("xl/worksheets/sheet1.xml");
    Table tokens;
    Table atOnce;
    QString tokensError;
    QString atOnceError;
    const bool tokensRead =
        ReadXlsxSheetRows(bytes, part, context, XlsxSheetReading::TokensOnly, &tokens, &tokensError);
    const bool atOnceRead =
        ReadXlsxSheetRows(bytes, part, context, XlsxSheetReading::UsualRowsAtOnce, &atOnce, &atOnceError);
    FUZZ_CHECK(tokensRead == tokensError.isEmpty());
    FUZZ_CHECK(atOnceRead == tokensRead);
    FUZZ_CHECK(atOnceError == tokensError);
    FUZZ_CHECK(atOnce == tokens);
    return 0;
}
