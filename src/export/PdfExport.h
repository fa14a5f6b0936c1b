#pragma once

// The period export as a PDF document (landscape A4): the summary, then each month of the period on
// pages of its own: the team sheet (员工, with 工号 and 部门 when someone listed has one, the days,
// then the employee's tallies for the month) and the month's remarks under it. Tables are scaled to
// the page width but text never drawn below 7 pt (export/PdfTables); the title with the period heads
// every page, the heading row is repeated on each page, and every page carries its number. Needs a
// QGuiApplication (fonts); no window.

#include "charts/ChartPages.h"
#include "export/ExportFormat.h"
#include "export/XlsxExport.h"

#include <QPageLayout>
#include <functional>

class QPagedPaintDevice;
class QPdfWriter;

namespace vantrel
{

enum class PeriodTables { Summary, Sheet, Both };

// Draws the tables onto the device's pages as they are laid out (a PDF writer or a printer): the
// summary, the team sheet of the period or both, each starting on a new page, then the charts, a
// page each. False when the device cannot be painted on or `keepGoing` said to stop.
bool PaintPeriodPages(const PeriodExport& period, PeriodTables tables, QPagedPaintDevice* device,
                      QString* error, const KeepGoing& keepGoing = {}, const ChartPages& charts = {});

// Draws the pages of a document onto the writer; false (with the reason) when it fails or is cancelled.
using PaintPdf = std::function<bool(QPdfWriter* writer, QString* error)>;

// A4 pages with 10 mm margins in the orientation, drawn by `paint` page by page into a staged file
// beside `path`, put in place once whole (platform/Files).
bool WritePdfFile(const QString& path, const QString& title, QPageLayout::Orientation orientation,
                  const PaintPdf& paint, QString* error);

// Draws the document page by page into a staged file put in place once whole (platform/Files); the
// charts follow the tables, a page each.
bool WritePdfExport(const PeriodExport& period, const QString& path, QString* error,
                    const KeepGoing& keepGoing = {}, const ChartPages& charts = {});

// Writes the period in the format, whole or not at all: the PDF here, the others as
// WriteDataExport does.
bool WriteExport(const PeriodExport& period, ExportFormat format, const QString& path, QString* error,
                 const KeepGoing& keepGoing = {});

} // namespace vantrel
