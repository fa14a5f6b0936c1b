// The time clock's report workbook: the result holds what every punch file holds and is the same
// when read again. Input that is no workbook is also read as a CSV table laid out as a report, so
// the layout is explored from text too.

#include "PunchChecks.h"

#include "punch/TerminalReport.h"
#include "tables/CsvReader.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::BytesOf(data, size);
    const PunchFile file = ReadTerminalReport(bytes);
    fuzz::CheckPunchFile(file);
    FUZZ_CHECK(fuzz::SamePunchFile(file, ReadTerminalReport(bytes)));
    Table table;
    QString error;
    if (!bytes.startsWith("\xD0\xCF\x11\xE0") && ReadCsvTable(bytes, &table, &error))
        fuzz::CheckPunchFile(TerminalReportPunches(table));
    return 0;
}
