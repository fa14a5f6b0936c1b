// CSV files as tables: a refused file says why; a read one has no empty rows, its records start on
// rising lines, and writing its cells out again as quoted UTF-8 reads back the same cells.

#include "FuzzSupport.h"

#include "tables/CsvReader.h"
#include "tables/XlsxReader.h"

using namespace vantrel;

namespace
{

QByteArray quotedCsv(const Table& table)
{
    QByteArray out;
    for (const TableRow& row : table.rows) {
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            if (i > 0)
                out += ',';
            QString text = row.cells[i].text;
            text.replace(u'"', QStringLiteral("\"\""));
            out += '"' + text.toUtf8() + '"';
        }
        out += "\r\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::BytesOf(data, size);
    Table table;
    QString error;
    const bool ok = ReadCsvTable(bytes, &table, &error);
    FUZZ_CHECK(ok == error.isEmpty());
    if (!ok) {
        FUZZ_CHECK(table.rows.isEmpty());
        return 0;
    }
    FUZZ_CHECK(table.rows.size() <= MaxTableRows);
    int line = 0;
    for (const TableRow& row : table.rows) {
        FUZZ_CHECK(!row.isEmpty());
        FUZZ_CHECK(row.line > line);
        line = row.line;
    }
    Table again;
    FUZZ_CHECK(ReadCsvTable(quotedCsv(table), &again, &error));
    FUZZ_CHECK(again.rows.size() == table.rows.size());
    for (qsizetype r = 0; r < table.rows.size(); ++r)
        FUZZ_CHECK(again.rows[r].cells == table.rows[r].cells);
    return 0;
}
