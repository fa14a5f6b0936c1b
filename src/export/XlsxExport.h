#pragma once

// The period export as an XLSX workbook: the summary sheet, the day grid (legend colours and
// captions, days off shaded, header frozen) and the detail rows, each under a title row with the
// period and the export time and set up to print (export/XlsxPrint); dates are spreadsheet dates.
// Widget-free.

#include "export/PeriodExport.h"

#include <QString>

namespace vantrel
{

// The most rows and columns a sheet may have.
struct XlsxLimits {
    int rows = 1048576;
    int columns = 16384;
};

// Writes the workbook in the library's constant-memory mode straight into a staged file beside
// `path`, put in place only once whole (platform/Files), so a failed or cancelled export leaves no
// half file. Detail rows beyond a sheet's rows go on to the next sheet (考勤明细2, ...); a period
// whose grid or summary does not fit a sheet is refused, never cut.
bool WriteXlsxExport(const PeriodExport& period, const QString& path, QString* error,
                     const KeepGoing& keepGoing = {}, const XlsxLimits& limits = {});

} // namespace vantrel
