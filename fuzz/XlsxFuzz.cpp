// XLSX workbooks as tables: a refused workbook says why and leaves the table alone; a read one has
// no empty rows, no more rows than a table holds, and reads the same again. Its sheet list agrees.

#include "FuzzSupport.h"

#include "tables/XlsxReader.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::BytesOf(data, size);
    const Table untouched{{TableRow{1, {TableCell{QStringLiteral("x"), false, 0, {}}}}}};
    Table table = untouched;
    QString error;
    const bool ok = ReadXlsxTable(bytes, QString(), &table, &error);
    FUZZ_CHECK(ok == error.isEmpty());
    QStringList sheets;
    QString sheetsError;
    const bool listed = ReadXlsxSheetNames(bytes, &sheets, &sheetsError);
    FUZZ_CHECK(listed == sheetsError.isEmpty());
    if (!ok) {
        FUZZ_CHECK(table == untouched);
        return 0;
    }
    FUZZ_CHECK(listed && !sheets.isEmpty());
    FUZZ_CHECK(table.rows.size() <= MaxTableRows);
    for (const TableRow& row : table.rows) {
        FUZZ_CHECK(!row.isEmpty());
        FUZZ_CHECK(row.line > 0);
        for (const TableCell& cell : row.cells)
            FUZZ_CHECK(!cell.date.isValid() || cell.isNumber || !cell.text.isEmpty());
    }
    Table again;
    FUZZ_CHECK(ReadXlsxTable(bytes, sheets.first(), &again, &error));
    FUZZ_CHECK(again == table);
    return 0;
}
