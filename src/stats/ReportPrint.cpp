#include "stats/ReportPrint.h"

#include "stats/ReportSheet.h"

#include <QPainter>
#include <QPrinter>

namespace vantrel
{
namespace
{

// Room below the rows for the page number, in sheet pixels.
constexpr int FooterHeight = 30;

void paintPageNumber(QPainter& painter, int page, int pages, int top)
{
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, top, ReportSheet::Width, FooterHeight), Qt::AlignCenter,
                     QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
}

// Sheet pixels to printer pixels: the sheet's width fills the page's width.
qreal scaleOf(QPrinter* printer)
{
    return printer->pageLayout().paintRectPixels(printer->resolution()).width() / qreal(ReportSheet::Width);
}

} // namespace

int PageCount(int rows, int rowsPerPage)
{
    return std::max(1, (rows + rowsPerPage - 1) / std::max(1, rowsPerPage));
}

int RowsPerPrintedPage(const ReportSheet& sheet, QPrinter* printer)
{
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int pageHeight = int(page.height() / scaleOf(printer));
    return std::max(1, (pageHeight - sheet.headerHeight() - FooterHeight) / sheet.rowHeight());
}

void PrintReportSheet(const ReportSheet& sheet, QPrinter* printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    const qreal scale = scaleOf(printer);
    const int rowsPerPage = RowsPerPrintedPage(sheet, printer);
    const int pages = PageCount(sheet.rowCount(), rowsPerPage);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer->newPage();
        painter.resetTransform();
        painter.scale(scale, scale);
        sheet.paintHeader(painter);
        const int first = p * rowsPerPage;
        const int last = std::min(sheet.rowCount(), first + rowsPerPage) - 1;
        // The page's rows stand right below its header.
        painter.save();
        painter.translate(0, -(sheet.rowTop(first) - sheet.headerHeight()));
        painter.setClipRect(
            QRect(0, sheet.rowTop(first), ReportSheet::Width, rowsPerPage * sheet.rowHeight()));
        sheet.paintRows(painter, first, last, -1, -1);
        if (p == 0)
            sheet.paintSummary(painter);
        painter.restore();
        paintPageNumber(painter, p + 1, pages, sheet.headerHeight() + rowsPerPage * sheet.rowHeight());
    }
    painter.end();
}

} // namespace vantrel
