#pragma once

// Reads punches from any CSV or XLSX table whose columns the user names: who punched, and either
// a date column and a time column or one date-time column, below a header row. A time cell may
// hold several times (08:58 18:02, or run together as 08:5818:02). A guess of the columns from the
// header texts (考勤号, 工号, 姓名, 日期, 时间, 打卡时间 ...) lets a dialog offer a mapping to
// confirm. Widget-free.

#include "punch/Punch.h"
#include "tables/Table.h"

#include <QByteArray>

namespace vantrel
{

// Column indexes from 0; -1 for a column not used.
struct PunchColumns {
    int who = -1;      // 考勤号, 工号 or name
    int date = -1;     // with `time`
    int time = -1;     // with `date`
    int dateTime = -1; // instead of `date` and `time`
    int name = -1;     // the name beside a number in `who`, when the table has both

    bool operator==(const PunchColumns& other) const = default;
};

// The table in `bytes`: an XLSX workbook's first sheet or a CSV file (tables/CsvReader). False,
// with a Chinese `error`, when it is neither or too big.
bool ReadPunchTable(const QByteArray& bytes, Table* table, QString* error);

// The punches of the rows below the row on line `headerLine` (the line or spreadsheet row the
// user sees, from 1; 0 when the table has no header).
PunchFile MappedPunches(const Table& table, const PunchColumns& columns, int headerLine);
PunchFile ReadMappedPunches(const QByteArray& bytes, const PunchColumns& columns, int headerLine);

// The header row among the first rows of `table` and the columns its texts suggest, with a time
// column holding full date-times (as the first row below shows) taken as the date-time column.
// False when no row names both who punched and when.
bool GuessPunchColumns(const Table& table, int* headerLine, PunchColumns* columns);

} // namespace vantrel
