/*
 * Lays each chart out on a page of its own: a title band at the top, the chart's drawing function
 * in the middle and a page-number band at the foot. Each band's height is a share of the page
 * height.
 */
#include "charts/ChartPages.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace vantrel
{
namespace
{

// The title's and the page number's lines, as shares of the page's height.
constexpr qreal TitleShare = 0.06;
constexpr qreal FooterShare = 0.05;
constexpr qreal TextShare = 0.6; // of a line's height

} // namespace

QString PageNumberText(int number, int total)
{
    return QStringLiteral("第 %1 页，共 %2 页").arg(number).arg(total);
}

void PaintChartPages(QPainter& painter, QPagedPaintDevice* device, const QRectF& page,
                     const ChartPages& charts, int firstNumber, int total)
{
    const qreal titleHeight = page.height() * TitleShare;
    const qreal footerHeight = page.height() * FooterShare;
    QFont font = painter.font();
    // The text is 60% of the title band's height, and never under one pixel.
    font.setPixelSize(std::max(1, int(titleHeight * TextShare)));
    int number = firstNumber;
    for (const ChartPage& chart : charts) {
        // A new page is begun before every chart, including the first, so the charts follow the
        // pages already drawn.
        device->newPage();
        painter.save();
        painter.resetTransform();
        painter.setFont(font);
        const QRectF title(page.left(), page.top(), page.width(), titleHeight);
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, chart.title);
        const QRectF area(page.left(), title.bottom(), page.width(),
                          page.height() - titleHeight - footerHeight);
        if (chart.paint)
            chart.paint(painter, area);
        // Set again because the chart's drawing may have changed the font.
        painter.setFont(font);
        painter.drawText(QRectF(page.left(), area.bottom(), page.width(), footerHeight),
                         Qt::AlignRight | Qt::AlignVCenter, PageNumberText(number++, total));
        painter.restore();
    }
}

} // namespace vantrel
