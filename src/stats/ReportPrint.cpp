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
// A chart is drawn below the last rows when each gets this much height there, else on a page of its own.
constexpr int MinChartHeight = 260;
constexpr int ChartGap = 10;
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

// The height the rows of the last page (and the summary beside the first page's rows) take.
int usedHeight(const ReportSheet& sheet, int rowsPerPage, int sheetPages)
{
    int rows = sheet.rowCount() - (sheetPages - 1) * rowsPerPage;
    if (sheetPages == 1)
        rows = std::max(rows, std::min(rowsPerPage, ReportSheet::SummaryRows));
    return sheet.headerHeight() + rows * sheet.rowHeight() + ChartGap;
}

// Draws the charts one below the other in `area`.
void paintCharts(QPainter& painter, const ChartPages& charts, const QRect& area)
{
    const int height = area.height() / int(charts.size());
    for (int n = 0; n < charts.size(); ++n) {
        if (charts.at(n).paint)
            charts.at(n).paint(painter, QRectF(area.x(), area.y() + n * height, area.width(), height));
    }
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
    // The charts go below the last rows when they fit there, else on one more page under the title
    // and header, where the rows would stand.
    const int rowsHeight = rowsPerPage * sheet.rowHeight();
    const int used = usedHeight(sheet, rowsPerPage, sheetPages);
    const bool chartsBelow = sheet.headerHeight() + rowsHeight - used >= MinChartHeight * int(charts.size());
    const int pages = sheetPages + (charts.isEmpty() || chartsBelow ? 0 : 1);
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
    if (charts.isEmpty())
        return painter.end();
    if (keepGoing && !keepGoing())
        return false;
    if (chartsBelow) {
        paintCharts(painter, charts,
                    QRect(0, used, ReportSheet::Width, sheet.headerHeight() + rowsHeight - used));
        return painter.end();
    }
    device->newPage();
    painter.resetTransform();
    painter.scale(scale, scale);
    paintTitle(painter, pageTitle);
    painter.translate(0, TitleHeight);
    sheet.paintHeader(painter);
    paintCharts(painter, charts,
                QRect(0, sheet.headerHeight() + ChartGap, ReportSheet::Width, rowsHeight - ChartGap));
    paintPageNumber(painter, pages, pages, sheet.headerHeight() + rowsHeight);
    return painter.end();
}

} // namespace vantrel
