/*
 * Maps format names to the enum and back, and sends XLSX and CSV exports to their writers while
 * refusing PDF, which is drawn by another writer.
 */
#include "export/ExportFormat.h"

#include "export/CsvExport.h"
#include "store/RecordSet.h"

namespace vantrel
{

bool ExportFormatOfText(const QString& text, ExportFormat* format)
{
    // The text is lowered first, so "XLSX", "Csv" and "pdf" all match; when false is returned,
    // *format is left untouched.
    const QString lower = text.toLower();
    if (lower == QStringLiteral("xlsx"))
        *format = ExportFormat::Xlsx;
    else if (lower == QStringLiteral("csv"))
        *format = ExportFormat::Csv;
    else if (lower == QStringLiteral("pdf"))
        *format = ExportFormat::Pdf;
    else
        return false;
    return true;
}

QString ExtensionOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Pdf:
        // Pdf leaves the switch so that every path ends in a return, including a value outside the
        // enum, which also gets "pdf".
        break;
    }
    return QStringLiteral("pdf");
}

bool WriteDataExport(const PeriodExport& period, ExportFormat format, const QString& path, QString* error,
                     const KeepGoing& keepGoing)
{
    if (format == ExportFormat::Xlsx)
        return WriteXlsxExport(period, path, error, keepGoing);
    if (format == ExportFormat::Pdf)
        return Fail(error, QStringLiteral("PDF 文件须由绘图部分写出"));
    // Any format other than Xlsx and Pdf, which means Csv, is written as CSV.
    return WriteCsvExport(period, path, error, keepGoing);
}

} // namespace vantrel
