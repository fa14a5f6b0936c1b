#pragma once

// Chart data (charts/ChartData) as Qt Charts: the chart a view shows, drawn with a painter for
// a document page, and a picture of several charts one below the other.

#include "charts/ChartData.h"
#include "charts/ChartPages.h"

#include <QImage>
#include <QSize>

class QChart;
class QPainter;
class QRectF;

namespace vantrel
{

// The size charts are laid out at when drawn away from a window (pages, pictures).
inline constexpr QSize ChartPaperSize(1000, 600);

// A new chart showing `data`: stacked bars with the series' colours, or rate lines (0..100 %,
// breaking where a month has nothing due), the legend at the bottom. The caller owns it.
QChart* MakeChart(const ChartData& data);

// Whether a chart made from `drawn` can show `data` by its values alone changing: the same kind,
// title, labels and series (names, colours and number of values).
bool SameChartShape(const ChartData& drawn, const ChartData& data);
// Changes the values of `chart`, made from `drawn` (SameChartShape), that differ in `data`, and its
// value axis; false, with the chart as it may now be, when it is not such a chart.
bool UpdateChartValues(QChart* chart, const ChartData& drawn, const ChartData& data);
// Draws `data` laid out at ChartPaperSize into `area`, keeping its proportions.
void PaintChart(const ChartData& data, QPainter& painter, const QRectF& area);

// One page per chart for a document, titled with the charts' titles.
ChartPages ChartPagesOf(const QList<ChartData>& charts);

// The charts one below the other, each of `size`, on white.
QImage ChartsImage(const QList<ChartData>& charts, const QSize& size = ChartPaperSize);

} // namespace vantrel
