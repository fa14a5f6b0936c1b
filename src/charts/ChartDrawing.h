#pragma once

// Chart data (charts/ChartData) drawn with a painter for a document page, and a picture of several
// charts one below the other, through the chart module (charts/ChartViews).

#include "charts/ChartData.h"
#include "charts/ChartPages.h"

#include <QImage>
#include <QSize>

class QPainter;
class QRectF;

namespace vantrel
{

// The size charts are laid out at when drawn away from a window (pages, pictures).
inline constexpr QSize ChartPaperSize(1000, 600);

// Draws `data` laid out at ChartPaperSize into `area`, keeping its proportions: stacked bars with
// the series' colours, or rate lines (0..100 %, breaking where a month has nothing due), the legend
// at the bottom. Where the chart module cannot be loaded, the reason is written there instead.
void PaintChart(const ChartData& data, QPainter& painter, const QRectF& area);

// One page per chart for a document, titled with the charts' titles.
ChartPages ChartPagesOf(const QList<ChartData>& charts);

// The charts one below the other, each of `size`, on white.
QImage ChartsImage(const QList<ChartData>& charts, const QSize& size = ChartPaperSize);

} // namespace vantrel
