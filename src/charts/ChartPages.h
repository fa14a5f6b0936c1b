#pragma once

// Charts as pages of a document (a PDF writer or a printer): each on a page of its own after the
// tables, its title at the head and the page number at the foot, drawn by the window library
// (charts/ChartDrawing) through a function so that this library needs no window.

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace vantrel
{

struct ChartPage {
    QString title;
    // Draws the chart into `area` (device coordinates), scaled to fit it.
    std::function<void(QPainter& painter, const QRectF& area)> paint;
};
using ChartPages = QList<ChartPage>;

// "第 3 页，共 4 页".
QString PageNumberText(int number, int total);

// Draws the pages onto the device the painter is active on, each after a new page, in `page`
// (device coordinates), numbered from `firstNumber` of `total`.
void PaintChartPages(QPainter& painter, QPagedPaintDevice* device, const QRectF& page,
                     const ChartPages& charts, int firstNumber, int total);

} // namespace vantrel
