#pragma once

// The report onto a printer or a PDF writer, page by page: every column on the page, scaled to the
// page's width; a title line (the employee and the period) and the header row at the top of each
// page, the page number at its foot.

#include "charts/ChartPages.h"

#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace vantrel
{

class ReportSheet;

// The number of pages `rows` rows take at `rowsPerPage` a page (one page at least).
int PageCount(int rows, int rowsPerPage);

// Day rows that fit on one printed page below the title and header, above the page number.
int RowsPerPrintedPage(const ReportSheet& sheet, QPagedPaintDevice* device);

// The title line of each page: `title`, or the employee's name when it is empty. A printer's or PDF
// writer's resolution is set to the screen's first, so the texts keep their size beside the
// sheet's pixels. The charts follow below the last rows, or on one more page (with the title and
// header) when they do not fit there. False when the device cannot be painted on or `keepGoing`,
// asked before each page, said to stop.
bool PrintReportSheet(const ReportSheet& sheet, QPagedPaintDevice* device, const QString& title = {},
                      const std::function<bool()>& keepGoing = {}, const ChartPages& charts = {});

} // namespace vantrel
