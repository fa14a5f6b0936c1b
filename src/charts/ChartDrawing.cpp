/*
 * Draws chart data through the loaded chart module into a painter area, onto document pages or
 * into one stacked picture. Where the module cannot be loaded, its load error is written instead.
 */
#include "charts/ChartDrawing.h"

#include "charts/ChartViews.h"

#include <QPainter>

#include <algorithm>

namespace vantrel
{

void PaintChart(const ChartData& data, QPainter& painter, const QRectF& area)
{
    QString error;
    if (ChartViews* views = LoadedChartViews(&error)) {
        views->paint(data, painter, area, QSizeF(ChartPaperSize));
        return;
    }
    painter.save();
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, error);
    painter.restore();
}

ChartPages ChartPagesOf(const QList<ChartData>& charts)
{
    ChartPages pages;
    for (const ChartData& data : charts)
        pages.append(
            {data.title, [data](QPainter& painter, const QRectF& area) { PaintChart(data, painter, area); }});
    return pages;
}

QImage ChartsImage(const QList<ChartData>& charts, const QSize& size)
{
    // One band of `size` per chart; an empty list still gives one white band.
    QImage image(size.width(), size.height() * std::max<qsizetype>(1, charts.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int n = 0; n < charts.size(); ++n)
        PaintChart(charts.at(n), painter, QRectF(QPointF(0, n * size.height()), QSizeF(size)));
    return image;
}

} // namespace vantrel
