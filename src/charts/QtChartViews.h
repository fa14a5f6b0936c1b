#pragma once

// The chart module's one entry point (charts/ChartViews.cpp loads it at first use).

namespace vantrel
{
class ChartViews;
} // namespace vantrel

// The module's chart views, made at the first call and kept until the program ends.
extern "C" vantrel::ChartViews* vantrel_chart_views();
