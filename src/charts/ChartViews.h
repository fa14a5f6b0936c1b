#pragma once

// Qt Charts as the windows use it. The chart library and what it brings (OpenGL among them) live
// in a module of their own, loaded the first time a window shows a chart or draws one onto a page,
// so that starting the program maps none of it (charts/ChartViews.cpp loads it).

#include "charts/ChartData.h"

class QPainter;
class QRectF;
class QSizeF;
class QWidget;

namespace vantrel
{

class ChartViews
{
public:
    virtual ~ChartViews() = default;
    // A new chart view, a child of `parent`, showing nothing yet.
    virtual QWidget* makeView(QWidget* parent) = 0;
    // Shows `data` in a view made by makeView. `drawn` is what the view showed before (null for a
    // new view): a chart of the same shape takes the new values in place.
    virtual void show(QWidget* view, const ChartData* drawn, const ChartData& data) = 0;
    // Draws `data` laid out at `paper` into `area` (painter coordinates), keeping its proportions.
    virtual void paint(const ChartData& data, QPainter& painter, const QRectF& area, const QSizeF& paper) = 0;
};

// The chart module's views, loaded at first use and kept until the program ends; null, with the
// reason, when the module cannot be loaded.
ChartViews* LoadedChartViews(QString* error);

} // namespace vantrel
