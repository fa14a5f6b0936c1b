// The attendance app's XLSX export: the result holds what every punch file holds and is the same
// when read again. Input that is no workbook is also read as a CSV table laid out as an export,
// so the layouts are explored from text too.

#include "PunchChecks.h"

#include "punch/DingTalkReader.h"
#include "tables/CsvReader.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::BytesOf(data, size);
    const PunchFile file = ReadDingTalkPunches(bytes);
    fuzz::CheckPunchFile(file);
    FUZZ_CHECK(fuzz::SamePunchFile(file, ReadDingTalkPunches(bytes)));
    Table table;
    QString error;
    if (!bytes.startsWith("PK\x03\x04") && ReadCsvTable(bytes, &table, &error))
        fuzz::CheckPunchFile(DingTalkPunches(table));
    return 0;
}
