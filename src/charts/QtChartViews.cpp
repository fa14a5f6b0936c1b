/*
 * Builds Qt Charts charts from ChartData and puts them into chart views or onto a painter.
 * makeChart puts a category axis along the bottom and one value axis on the left, then adds either
 * stacked bars of days or rate lines. show reuses the chart already in a view when sameChartShape
 * and updateChartValues allow; otherwise it swaps in a new chart. vantrel_chart_views is the
 * exported entry.
 */
#include "charts/QtChartViews.h"

#include "app/Colours.h"
#include "charts/ChartViews.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vantrel
{
namespace
{

// The rate axis never ends below this value, even when every rate is lower.
constexpr double FullRate = 100.0;
constexpr qreal PointSize = 9;
const QString DaysAxisTitle = QStringLiteral("天数");
const QString RateAxisTitle = QStringLiteral("出勤率（%）");

QBarCategoryAxis* labelAxis(const ChartData& data)
{
    auto* axis = new QBarCategoryAxis;
    axis->append(data.labels);
    return axis;
}

// The search starts at 0 and skips NaN values, so it gives 0 when there are no values or all are
// negative.
double largestValue(const ChartData& data)
{
    double largest = 0;
    for (const ChartSeries& series : data.series) {
        for (const double value : series.values) {
            if (!std::isnan(value))
                largest = std::max(largest, value);
        }
    }
    return largest;
}

// The top of the days axis: the tallest bar, the sum of its parts.
double daysAxisTop(const ChartData& data)
{
    double tallest = 0;
    for (int at = 0; at < data.labels.size(); ++at) {
        double sum = 0;
        // value() gives 0 for a series shorter than the labels. A NaN makes the column's sum NaN,
        // and std::max then keeps the earlier tallest, so that column cannot raise the top.
        for (const ChartSeries& series : data.series)
            sum += series.values.value(at);
        tallest = std::max(tallest, sum);
    }
    // Sums of 3.5 and 2 give a top of 4; with no labels the top is 1, so the axis never has zero
    // height.
    return std::max(1.0, std::ceil(tallest));
}

double rateAxisTop(const ChartData& data)
{
    // Rates up to 87.5 keep the top at 100; a largest rate of 104.2 raises it to 105.
    return std::max(FullRate, std::ceil(largestValue(data)));
}

QList<QPointF> linePoints(const ChartSeries& series)
{
    QList<QPointF> points;
    // x is the value's position, matching the category index; a NaN leaves a gap instead of a
    // point at 0, and later points keep their own positions.
    for (int at = 0; at < series.values.size(); ++at) {
        if (!std::isnan(series.values.at(at)))
            points.append(QPointF(at, series.values.at(at)));
    }
    return points;
}

bool sameValue(double a, double b)
{
    // NaN never equals itself, so two NaNs count as equal here; otherwise an unchanged gap would
    // read as a change.
    return a == b || (std::isnan(a) && std::isnan(b));
}

void addStackedBars(QChart* chart, const ChartData& data, QValueAxis* values)
{
    auto* bars = new QStackedBarSeries;
    for (const ChartSeries& series : data.series) {
        auto* set = new QBarSet(series.name);
        set->setColor(ColorOf(series.colour));
        set->setBorderColor(ColorOf(series.colour).darker());
        for (const double value : series.values)
            set->append(value);
        bars->append(set);
    }
    chart->addSeries(bars);
    values->setRange(0, daysAxisTop(data));
    values->setTitleText(DaysAxisTitle);
    // The series is added to the chart before attachAxis is called, because attachAxis needs that.
    // The category axis is the one makeChart added.
    bars->attachAxis(chart->axes(Qt::Horizontal).first());
    bars->attachAxis(values);
}

void addRateLines(QChart* chart, const ChartData& data, QValueAxis* values)
{
    values->setRange(0, rateAxisTop(data));
    values->setTitleText(RateAxisTitle);
    for (const ChartSeries& series : data.series) {
        auto* line = new QLineSeries;
        line->setName(series.name);
        line->setColor(ColorOf(series.colour));
        line->setPointsVisible(true);
        line->setMarkerSize(PointSize); // a month alone still shows
        line->append(linePoints(series));
        // Lines are added in data.series order, and updateChartValues pairs them with data by that
        // position.
        chart->addSeries(line);
        line->attachAxis(chart->axes(Qt::Horizontal).first());
        line->attachAxis(values);
    }
}

// A new chart showing `data`; the caller owns it.
QChart* makeChart(const ChartData& data)
{
    auto* chart = new QChart;
    chart->setTitle(data.title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->addAxis(labelAxis(data), Qt::AlignBottom);
    auto* values = new QValueAxis;
    // %g drops trailing zeros, so an axis label reads 10 rather than 10.0.
    values->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(values, Qt::AlignLeft);
    if (data.kind == ChartKind::StackedBars)
        addStackedBars(chart, data, values);
    else
        addRateLines(chart, data, values);
    return chart;
}

// Whether a chart made from `drawn` can show `data` by its values alone changing: the same kind,
// title, labels and series (names, colours and number of values).
bool sameChartShape(const ChartData& drawn, const ChartData& data)
{
    if (drawn.kind != data.kind || drawn.title != data.title || drawn.labels != data.labels ||
        drawn.series.size() != data.series.size())
        return false;
    for (int n = 0; n < data.series.size(); ++n) {
        const ChartSeries& was = drawn.series.at(n);
        const ChartSeries& now = data.series.at(n);
        if (was.name != now.name || was.colour != now.colour || was.values.size() != now.values.size())
            return false;
    }
    return true;
}

// Changes the values of `chart`, made from `drawn`, that differ in `data`, and its value axis;
// false, with the chart as it may now be, when it is not such a chart.
bool updateChartValues(QChart* chart, const ChartData& drawn, const ChartData& data)
{
    const QList<QAbstractSeries*> shown = chart->series();
    const QList<QAbstractAxis*> valueAxes = chart->axes(Qt::Vertical);
    auto* values = valueAxes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(valueAxes.first());
    if (!values)
        return false;
    if (data.kind == ChartKind::StackedBars) {
        auto* bars = shown.size() == 1 ? qobject_cast<QStackedBarSeries*>(shown.first()) : nullptr;
        if (!bars || bars->count() != data.series.size())
            return false;
        const QList<QBarSet*> sets = bars->barSets();
        for (int n = 0; n < data.series.size(); ++n) {
            const QList<double>& now = data.series.at(n).values;
            for (int at = 0; at < now.size(); ++at) {
                // sameChartShape has already checked that drawn has as many series and values as
                // data, so this index stays in range. Only values that differ are replaced.
                if (!sameValue(now.at(at), drawn.series.at(n).values.at(at)))
                    sets.at(n)->replace(at, now.at(at));
            }
        }
        values->setRange(0, daysAxisTop(data));
        return true;
    }
    if (shown.size() != data.series.size())
        return false;
    for (int n = 0; n < data.series.size(); ++n) {
        // This check runs inside the loop, so a false return can come after earlier lines were
        // already replaced.
        auto* line = qobject_cast<QLineSeries*>(shown.at(n));
        if (!line)
            return false;
        const QList<double>& now = data.series.at(n).values;
        // The whole line is replaced when any value differs, because NaN gaps keep point positions
        // apart from value positions.
        if (!std::equal(now.cbegin(), now.cend(), drawn.series.at(n).values.cbegin(), sameValue))
            line->replace(linePoints(data.series.at(n)));
    }
    values->setRange(0, rateAxisTop(data));
    return true;
}

class QtChartViews final : public ChartViews
{
public:
    QWidget* makeView(QWidget* parent) override
    {
        auto* view = new QChartView(parent);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    }

    void show(QWidget* view, const ChartData* drawn, const ChartData& data) override
    {
        auto* chartView = qobject_cast<QChartView*>(view);
        if (!chartView)
            return;
        // This is null for a view that has never shown a chart.
        QChart* old = chartView->chart();
        // A chart of the same shape takes the new values in place: far quicker than a new one.
        if (drawn && old && sameChartShape(*drawn, data) && updateChartValues(old, *drawn, data))
            return;
        // setChart releases the previous chart to the caller, hence the delete. Deleting it only
        // after the swap means the view never holds a freed chart.
        chartView->setChart(makeChart(data));
        delete old;
    }

    void paint(const ChartData& data, QPainter& painter, const QRectF& area, const QSizeF& paperSize) override
    {
        QGraphicsScene scene;
        QChart* chart = makeChart(data);
        scene.addItem(chart); // the scene owns it
        const QRectF paper(QPointF(0, 0), paperSize);
        // The chart is laid out at the paper size and then scaled into area, so text and margins
        // keep their paper proportions.
        chart->setGeometry(paper);
        chart->layout()->activate(); // laid out now, not when the event loop next runs
        scene.setSceneRect(paper);
        scene.render(&painter, area, paper, Qt::KeepAspectRatio);
    }
};

} // namespace

} // namespace vantrel

vantrel::ChartViews* vantrel_chart_views()
{
    // Made at the first call; every later call returns the same object.
    static vantrel::QtChartViews views;
    return &views;
}
