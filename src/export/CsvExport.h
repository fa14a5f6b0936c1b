#pragma once

// The period export as CSV: UTF-8 with a byte-order mark, RFC 4180 quoting, CR LF line ends. The
// summary comes first (员工, 工号, 部门, then the numbers), then, after an empty line, the detail rows
// (员工, 日期, 星期, 考勤情况, 备注, then 工号 and 部门, last so that the columns older files had keep
// their places). Widget-free.

#include "export/PeriodExport.h"

#include <QByteArray>
#include <QString>

namespace vantrel
{

// One text cell as it is written: quoted when it holds a comma, a quote or a line break; a text a
// spreadsheet would take for a formula (starting with = + - @, a tab or a carriage return) is
// quoted and starts with an apostrophe, so it shows as text.
QByteArray CsvTextCell(const QString& text);

// The file's bytes; false when reading the details fails or `keepGoing`, asked every few thousand
// detail rows, says to stop.
bool CsvOfPeriod(const PeriodExport& period, QByteArray* out, const KeepGoing& keepGoing = {});

// Writes the file as the detail rows are read, into a staged file put in place only once whole
// (platform/Files): on failure or cancel nothing half written is left.
bool WriteCsvExport(const PeriodExport& period, const QString& path, QString* error,
                    const KeepGoing& keepGoing = {});

} // namespace vantrel
