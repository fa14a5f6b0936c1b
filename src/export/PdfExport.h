#pragma once

// The period export as a PDF document (landscape A4): the summary, then the team sheet of the
// period. Every column fits the page width (the table is scaled down when it must be), the title
// with the period heads every page, the heading row is repeated on each page, and every page
// carries its number. Needs a QGuiApplication (fonts); no window.

#include "export/XlsxExport.h"

namespace vantrel
{

// Builds the document in memory and writes it whole (platform/Files).
bool WritePdfExport(const PeriodExport& period, const QString& path, QString* error,
                    const KeepGoing& keepGoing = {});

} // namespace vantrel
