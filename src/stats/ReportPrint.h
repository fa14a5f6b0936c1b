#pragma once

// The report onto a printer, page by page: every column on the page, scaled to the page's width;
// the header row repeated at the top of each page, the page number at its foot.

class QPrinter;

namespace vantrel
{

class ReportSheet;

// The number of pages `rows` rows take at `rowsPerPage` a page (one page at least).
int PageCount(int rows, int rowsPerPage);

// Day rows that fit on one printed page below the header, above the page number.
int RowsPerPrintedPage(const ReportSheet& sheet, QPrinter* printer);

void PrintReportSheet(const ReportSheet& sheet, QPrinter* printer);

} // namespace vantrel
