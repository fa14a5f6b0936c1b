#include "stats/ReportPrint.h"

#include "platform/PrintPreview.h"
#include "stats/ReportSheet.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

namespace vantrel
{
namespace
{

// Room above the header for the title line and below the rows for the page number, in sheet pixels.
constexpr int TitleHeight = 30;
constexpr int FooterHeight = 30;
constexpr int TitlePointSize = 11;
constexpr int DefaultDpi = 96;

void paintPageNumber(QPainter& painter, int page, int pages, int top)
{
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, top, ReportSheet::Width, FooterHeight), Qt::AlignCenter,
                     QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
}

void paintTitle(QPainter& painter, const QString& title)
{
    QFont font = painter.font();
    font.setPointSize(TitlePointSize);
    font.setBold(true);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, ReportSheet::Width, TitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter.restore();
}

// The sheet is measured in screen pixels with fonts sized in points: drawn at the screen's
// resolution, its texts keep their size beside its pixels whatever the device's own resolution.
void useScreenResolution(QPagedPaintDevice* device)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : DefaultDpi;
    if (auto* writer = dynamic_cast<QPdfWriter*>(device))
        writer->setResolution(dpi);
    else // a printer, from the printing module
        platform::PrintPreview::instance().setPrinterResolution(device, dpi);
}

// Sheet pixels to device pixels: the sheet's width fills the page's width.
qreal scaleOf(QPagedPaintDevice* device)
{
    return device->width() / qreal(ReportSheet::Width);
}

} // namespace

int PageCount(int rows, int rowsPerPage)
{
    return std::max(1, (rows + rowsPerPage - 1) / std::max(1, rowsPerPage));
}

int RowsPerPrintedPage(const ReportSheet& sheet, QPagedPaintDevice* device)
{
    const int pageHeight = int(device->height() / scaleOf(device));
    return std::max(1, (pageHeight - TitleHeight - sheet.headerHeight() - FooterHeight) / sheet.rowHeight());
}

bool PrintReportSheet(const ReportSheet& sheet, QPagedPaintDevice* device, const QString& title,
                      const std::function<bool()>& keepGoing, const ChartPages& charts)
{
    useScreenResolution(device);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const qreal scale = scaleOf(device);
    const int rowsPerPage = RowsPerPrintedPage(sheet, device);
    const int sheetPages = PageCount(sheet.rowCount(), rowsPerPage);
    const int pages = sheetPages + int(charts.size());
    const QString pageTitle = title.isEmpty() ? sheet.employee() : title;
    for (int p = 0; p < sheetPages; ++p) {
        if (keepGoing && !keepGoing())
            return false;
        if (p > 0)
            device->newPage();
        painter.resetTransform();
        painter.scale(scale, scale);
        paintTitle(painter, pageTitle);
        painter.translate(0, TitleHeight);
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
    if (!charts.isEmpty() && keepGoing && !keepGoing())
        return false;
    PaintChartPages(painter, device, QRectF(0, 0, device->width(), device->height()), charts, sheetPages + 1,
                    pages);
    return painter.end();
}

} // namespace vantrel
