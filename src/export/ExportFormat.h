#pragma once

// Choosing the writer of an export by its format.

#include "export/XlsxExport.h"

#include <QString>

namespace vantrel
{

enum class ExportFormat { Xlsx, Csv, Pdf };

// "xlsx" / "csv" / "pdf" (any case); false for any other text.
bool ExportFormatOfText(const QString& text, ExportFormat* format);
QString ExtensionOf(ExportFormat format);

// Writes the period as an XLSX or CSV file, whole or not at all. A PDF is drawn, so written by the
// drawing library (WriteExport in export/PdfExport.h, for every format): false here.
bool WriteDataExport(const PeriodExport& period, ExportFormat format, const QString& path, QString* error,
                     const KeepGoing& keepGoing = {});

} // namespace vantrel
