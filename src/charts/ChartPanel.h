#pragma once

// The charts of a window, one below the other, with 保存图表… under them. The panel reads its
// charts through a function of its window (from the book, never from other widgets); told that
// the data changed it redraws at once when shown, otherwise when it is next shown.

#include "app/Startup.h"
#include "charts/ChartData.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel
{

class ChartPanel : public QWidget
{
    Q_OBJECT
public:
    using ReadCharts = std::function<QList<ChartData>()>;
    using PictureName = std::function<QString()>;

    // `read` gives the charts to show; `pictureName` the file name 保存图表… proposes; no picture
    // is saved onto `places`.
    ChartPanel(ReadCharts read, PictureName pictureName, const DataPlaces& places, QWidget* parent);

    // The data changed: redraws now when the panel is shown, else when it is next shown.
    void dataChanged();
    // The charts as last drawn.
    const QList<ChartData>& charts() const { return m_charts; }
    // The charts as they are now (read again), for a document.
    QList<ChartData> currentCharts() const { return m_read ? m_read() : QList<ChartData>(); }
    // The chart views (QChartView, from the chart module), one per chart.
    const QList<QWidget*>& views() const { return m_views; }
    QPushButton* saveButton() const { return m_save; }
    // How often the charts were drawn (read and laid out anew).
    int redrawCount() const { return m_redraws; }

    // 保存图表…: asks where to save and writes the charts as one PNG picture, private to the user.
    void savePicture();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    // Shows m_charts; `drawn` is what the views showed before.
    void showCharts(const QList<ChartData>& drawn);
    void showFailure(const QString& error);

    ReadCharts m_read;
    PictureName m_pictureName;
    DataPlaces m_places;
    QList<ChartData> m_charts;
    QList<QWidget*> m_views;
    QLabel* m_failure = nullptr; // why the chart module could not be loaded
    QVBoxLayout* m_chartLayout = nullptr;
    QPushButton* m_save = nullptr;
    bool m_stale = true;
    int m_redraws = 0;
};

} // namespace vantrel
