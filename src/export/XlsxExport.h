#pragma once

// The period export as an XLSX workbook: the summary sheet, the day grid (legend colours and
// captions, days off shaded, header frozen) and the detail rows, each under a title row with the
// period and the export time; dates are spreadsheet dates. Widget-free.

#include "export/PeriodExport.h"

#include <QString>

namespace vantrel
{

// Writes the workbook to `path` whole: it is built in a temporary folder and only then written to
// `path` (platform/Files), so a failed or cancelled export leaves no half file.
bool WriteXlsxExport(const PeriodExport& period, const QString& path, QString* error,
                     const KeepGoing& keepGoing = {});

} // namespace vantrel
