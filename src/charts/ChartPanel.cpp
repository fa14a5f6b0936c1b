/*
 * Shows the charts a supplied read function returns in views of the loaded chart module, stacked
 * one below the other, and saves them as one PNG picture. Reading is lazy: while the panel is
 * hidden, dataChanged only marks it stale, and showing the panel or saving redraws it first. Each
 * redraw keeps the previous charts so the module can show the change from old to new. It also
 * reuses, creates or deletes views to match the new count. When the module cannot be loaded, one
 * wrapping label shows the load error instead.
 */
#include "charts/ChartPanel.h"

#include "charts/ChartDrawing.h"
#include "charts/ChartViews.h"
#include "export/ExportFlow.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QString SaveCaption = QStringLiteral("保存图表…");
const QString SaveFailed = QStringLiteral("图表保存失败:\n");
const QString PictureFilter = QStringLiteral("PNG图片(*.png)");

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

ChartPanel::ChartPanel(ReadCharts read, PictureName pictureName, const DataPlaces& places, QWidget* parent)
    : QWidget(parent), m_read(std::move(read)), m_pictureName(std::move(pictureName)), m_places(places)
{
    setObjectName(QStringLiteral("chartPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chartLayout = new QVBoxLayout;
    layout->addLayout(m_chartLayout, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_save = new QPushButton(SaveCaption, this);
    m_save->setObjectName(QStringLiteral("buttonSaveChart"));
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &ChartPanel::savePicture);
}

void ChartPanel::dataChanged()
{
    m_stale = true;
    if (isVisible())
        redraw();
}

void ChartPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_stale)
        redraw();
}

void ChartPanel::redraw()
{
    m_stale = false;
    ++m_redraws;
    // The previous charts go to the module along with the new ones; a view with no earlier chart
    // gets null.
    const QList<ChartData> drawn = m_charts;
    m_charts = m_read ? m_read() : QList<ChartData>();
    showCharts(drawn);
}

void ChartPanel::showCharts(const QList<ChartData>& drawn)
{
    QString error;
    ChartViews* charts = LoadedChartViews(&error);
    if (!charts) {
        showFailure(error);
        return;
    }
    // Surplus views are deleted from the end. Missing views are appended and named chartView1,
    // chartView2 and so on by position.
    while (m_views.size() > m_charts.size())
        delete m_views.takeLast();
    while (m_views.size() < m_charts.size()) {
        QWidget* view = charts->makeView(this);
        view->setObjectName(QStringLiteral("chartView%1").arg(m_views.size() + 1));
        m_chartLayout->addWidget(view, 1);
        m_views.append(view);
    }
    for (int n = 0; n < m_charts.size(); ++n)
        charts->show(m_views.at(n), n < drawn.size() ? &drawn.at(n) : nullptr, m_charts.at(n));
}

void ChartPanel::showFailure(const QString& error)
{
    // The failure label is created once and reused on later failures.
    if (!m_failure) {
        m_failure = new QLabel(this);
        m_failure->setObjectName(QStringLiteral("labelChartFailure"));
        m_failure->setWordWrap(true);
        m_chartLayout->addWidget(m_failure, 1);
    }
    m_failure->setText(error);
}

void ChartPanel::savePicture()
{
    // Brings the charts up to date before saving, since a hidden panel may not have redrawn after
    // its data changed. With no charts, no dialog is shown.
    if (m_stale)
        redraw();
    if (m_charts.isEmpty())
        return;
    platform::SaveFileRequest request;
    request.folder = platform::PictureSaveFolder(platform::Shell::instance());
    request.proposedName = m_pictureName ? m_pictureName() : QString();
    request.filter = PictureFilter;
    request.defaultSuffix = QStringLiteral("png");
    request.confirmOverwrite = true;
    const QString path = platform::FileDialog::instance().saveFileName(this, request);
    if (path.isEmpty())
        return;
    QString error;
    // The chosen path must pass the output check against the open data places before the picture
    // is written. If either step fails, a notice shows the path and the reason.
    if (!platform::CheckOutputPath(path, OpenDataPlaces(m_places), &error) ||
        !platform::Files::instance().writePrivate(path, pngBytes(ChartsImage(m_charts)), &error))
        platform::showNotice(this, SaveFailed + path + u'\n' + error);
}

} // namespace vantrel
