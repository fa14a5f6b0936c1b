// Any CSV or XLSX table read with named columns: the guess names usable header lines and columns
// within the table, and reading with the guessed columns (or fixed ones when there is no guess)
// holds what every punch file holds.

#include "PunchChecks.h"

#include "punch/MappedPunches.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::BytesOf(data, size);
    Table table;
    QString error;
    if (!ReadPunchTable(bytes, &table, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(!ReadMappedPunches(bytes, PunchColumns{0, 1, 2, -1, -1}, 0).ok());
        return 0;
    }
    int headerLine = 0;
    PunchColumns columns{0, 1, 2, -1, -1};
    if (GuessPunchColumns(table, &headerLine, &columns)) {
        FUZZ_CHECK(headerLine > 0);
        FUZZ_CHECK(columns.who >= 0 && columns.who < table.columnCount());
        FUZZ_CHECK(columns.dateTime >= 0 || columns.time >= 0);
    }
    const PunchFile file = MappedPunches(table, columns, headerLine);
    fuzz::CheckPunchFile(file);
    FUZZ_CHECK(fuzz::SamePunchFile(file, ReadMappedPunches(bytes, columns, headerLine)));
    return 0;
}
