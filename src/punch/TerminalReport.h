#pragma once

// Reads the report workbook a time clock writes (old .xls, or .xlsx from newer clocks): a title
// row with the period ("2026-11-01 ~ 2026-11-30"), a row of day numbers, then for each employee a
// row naming them (labelled cells such as 工号: 1 and 姓名: 张三, the value after the colon or in
// the next cell) and below it a row of day cells, each with that day's times run together
// ("08:5818:02") or set apart by spaces or line breaks. The first sheet laid out so is read.
// Widget-free.

#include "punch/Punch.h"
#include "tables/Table.h"

#include <QByteArray>

namespace vantrel
{

PunchFile ReadTerminalReport(const QByteArray& bytes);

// The punches of one sheet laid out as above; refused when it is not.
PunchFile TerminalReportPunches(const Table& sheet);

} // namespace vantrel
