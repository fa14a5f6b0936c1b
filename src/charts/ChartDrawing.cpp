#include "charts/ChartDrawing.h"

#include "app/Colours.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <cmath>

namespace vantrel
{
namespace
{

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
    // The tallest bar is the sum of its parts.
    double tallest = 0;
    for (int at = 0; at < data.labels.size(); ++at) {
        double sum = 0;
        for (const ChartSeries& series : data.series)
            sum += series.values.value(at);
        tallest = std::max(tallest, sum);
    }
    values->setRange(0, std::max(1.0, std::ceil(tallest)));
    values->setTitleText(DaysAxisTitle);
    bars->attachAxis(chart->axes(Qt::Horizontal).first());
    bars->attachAxis(values);
}

void addRateLines(QChart* chart, const ChartData& data, QValueAxis* values)
{
    values->setRange(0, std::max(FullRate, std::ceil(largestValue(data))));
    values->setTitleText(RateAxisTitle);
    for (const ChartSeries& series : data.series) {
        auto* line = new QLineSeries;
        line->setName(series.name);
        line->setColor(ColorOf(series.colour));
        line->setPointsVisible(true);
        line->setMarkerSize(PointSize); // a month alone still shows
        for (int at = 0; at < series.values.size(); ++at) {
            if (!std::isnan(series.values.at(at)))
                line->append(at, series.values.at(at));
        }
        chart->addSeries(line);
        line->attachAxis(chart->axes(Qt::Horizontal).first());
        line->attachAxis(values);
    }
}

} // namespace

QChart* MakeChart(const ChartData& data)
{
    auto* chart = new QChart;
    chart->setTitle(data.title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->addAxis(labelAxis(data), Qt::AlignBottom);
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(values, Qt::AlignLeft);
    if (data.kind == ChartKind::StackedBars)
        addStackedBars(chart, data, values);
    else
        addRateLines(chart, data, values);
    return chart;
}

void PaintChart(const ChartData& data, QPainter& painter, const QRectF& area)
{
    QGraphicsScene scene;
    QChart* chart = MakeChart(data);
    scene.addItem(chart); // the scene owns it
    const QRectF paper(QPointF(0, 0), QSizeF(ChartPaperSize));
    chart->setGeometry(paper);
    chart->layout()->activate(); // laid out now, not when the event loop next runs
    scene.setSceneRect(paper);
    scene.render(&painter, area, paper, Qt::KeepAspectRatio);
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
    QImage image(size.width(), size.height() * std::max<qsizetype>(1, charts.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int n = 0; n < charts.size(); ++n)
        PaintChart(charts.at(n), painter, QRectF(QPointF(0, n * size.height()), QSizeF(size)));
    return image;
}

} // namespace vantrel
