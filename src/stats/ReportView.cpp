/*
 * Shows one ReportSheet in a scroll area with a left margin, painting only the header, rows and
 * summary that the dirty rectangle reaches. Mouse presses, shift-clicks and drags select a range
 * of rows from an anchor row; Copy puts the selected day rows on the clipboard as tab-separated
 * lines. Tool tips and a double-click window show remarks that their column shortened. A replaced
 * sheet is kept in m_retired until a low-priority posted event frees it, after the new sheet's
 * first screen is painted.
 */
#include "stats/ReportView.h"

#include "stats/RemarkWindow.h"
#include "stats/ReportPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <utility>

namespace vantrel
{
namespace
{

// The page's body margin on the left; the page starts at the very top.
constexpr int LeftMargin = 8;

// Lets go of the report shown before once the new report's first screen is painted.
const QEvent::Type ReleaseRetiredEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

ReportView::ReportView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    // An opaque viewport: paintEvent fills its dirty rectangle itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // With no report yet, both scroll ranges are zero.
    updateScrollBars();
}

void ReportView::showReport(const ReportModel& model, const QString& employee, const LegendCaptions& captions,
                            const QString& pictureFolder, ReportCompletion completion)
{
    // Freeing the report shown before costs as many rows as it had: that waits until the new
    // report's first screen is painted.
    m_retired =
        std::exchange(m_sheet, ReportSheet(model, employee, captions, pictureFolder, std::move(completion)));
    m_hasReport = true;
    // Any selection and its anchor belong to the old sheet.
    m_anchorRow = m_selectedFirst = m_selectedLast = -1;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    // Behind the update request just posted, which has the same priority.
    if (!m_releasePosted) {
        m_releasePosted = true;
        QCoreApplication::postEvent(this, new QEvent(ReleaseRetiredEvent), Qt::LowEventPriority);
    }
}

bool ReportView::completeReport(QString* error)
{
    if (m_sheet.isComplete())
        return m_sheet.complete(error);
    const bool read = m_sheet.complete(error);
    // The whole model may list other days than were counted when a writer came in between.
    updateScrollBars();
    viewport()->update();
    return read;
}

int ReportView::firstScreenRows() const
{
    // Counts a partly shown last row: a 400-pixel viewport with 20-pixel rows gives 400 / 20 + 1 =
    // 21.
    return viewport()->height() / m_sheet.rowHeight() + 1;
}

void ReportView::updateScrollBars()
{
    const QSize shown = viewport()->size();
    const int height = m_hasReport ? m_sheet.height() : 0;
    const int width = m_hasReport ? LeftMargin + ReportSheet::Width : 0;
    // The range is what the sheet exceeds the viewport by, never below zero; one step is one row
    // in both directions.
    verticalScrollBar()->setRange(0, std::max(0, height - shown.height()));
    verticalScrollBar()->setPageStep(shown.height());
    verticalScrollBar()->setSingleStep(m_sheet.rowHeight());
    horizontalScrollBar()->setRange(0, std::max(0, width - shown.width()));
    horizontalScrollBar()->setPageStep(shown.width());
    horizontalScrollBar()->setSingleStep(m_sheet.rowHeight());
}

QPoint ReportView::sheetOrigin() const
{
    // The vertical origin is 0 because the sheet starts at the very top; scrolling moves the sheet
    // up and left.
    return {LeftMargin - horizontalScrollBar()->value(), -verticalScrollBar()->value()};
}

int ReportView::firstRowInSight() const
{
    if (!m_hasReport)
        return -1;
    // The scroll value is a sheet y; a header position gives -1, clamped to row 0, and a place
    // below the rows gives rowCount(), turned into -1.
    const int row = std::max(0, m_sheet.rowAt(verticalScrollBar()->value()));
    return row < m_sheet.rowCount() ? row : -1;
}

int ReportView::lastRowInSight() const
{
    if (!m_hasReport || firstRowInSight() < 0)
        return -1;
    const int bottom = verticalScrollBar()->value() + viewport()->height() - 1;
    // rowAt can return rowCount() below the rows, so the result is clamped to the last row.
    return std::min(m_sheet.rowCount() - 1, m_sheet.rowAt(bottom));
}

QRect ReportView::rowRect(int row) const
{
    const QPoint origin = sheetOrigin();
    return QRect(origin.x(), origin.y() + m_sheet.rowTop(row), ReportSheet::Width, m_sheet.rowHeight());
}

int ReportView::rowAtViewport(const QPoint& point) const
{
    if (!m_hasReport)
        return -1;
    // Header and below-row positions both give -1, so callers treat them alike.
    const int row = m_sheet.rowAt(point.y() - sheetOrigin().y());
    return row >= 0 && row < m_sheet.rowCount() ? row : -1;
}

void ReportView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::white);
    // The painted range is reset on each paint and set only when rows were drawn.
    m_paintedFirst = m_paintedLast = -1;
    if (!m_hasReport)
        return;
    const QPoint origin = sheetOrigin();
    painter.translate(origin);
    const QRect dirty = event->rect().translated(-origin);
    if (dirty.top() < m_sheet.headerHeight())
        m_sheet.paintHeader(painter);
    const int first = std::max(0, m_sheet.rowAt(dirty.top()));
    // Converts the dirty rectangle to a row range; a rectangle inside the header alone gives first
    // > last.
    const int last = std::min(m_sheet.rowCount() - 1, m_sheet.rowAt(dirty.bottom()));
    if (first > last)
        return;
    m_sheet.paintRows(painter, first, last, m_selectedFirst, m_selectedLast);
    // The summary is drawn whole whenever a repainted row lies beside it.
    if (first < ReportSheet::SummaryRows)
        m_sheet.paintSummary(painter);
    m_paintedFirst = first;
    m_paintedLast = last;
}

void ReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportView::selectRows(int first, int last)
{
    m_selectedFirst = std::min(first, last);
    m_selectedLast = std::max(first, last);
    viewport()->update();
}

QString ReportView::selectedText() const
{
    if (!m_hasReport || m_selectedFirst < 0)
        return {};
    QStringList lines;
    for (int row = m_selectedFirst; row <= m_selectedLast && row < m_sheet.dayRowCount(); ++row)
        lines.append(m_sheet.rowText(row));
    return lines.join(u'\n');
}

void ReportView::copySelection() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void ReportView::printReport(QPagedPaintDevice* printer) const
{
    if (m_hasReport)
        PrintReportSheet(m_sheet, printer);
}

void ReportView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const int row = rowAtViewport(event->position().toPoint());
    if (row < 0) {
        clearSelection();
        m_anchorRow = -1;
        return;
    }
    // Shift with an anchor extends the selection from the anchor; otherwise the clicked row
    // becomes the new anchor.
    if (!(event->modifiers() & Qt::ShiftModifier) || m_anchorRow < 0)
        m_anchorRow = row;
    selectRows(m_anchorRow, row);
    event->accept();
}

void ReportView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchorRow < 0)
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls on.
    if (point.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - m_sheet.rowHeight());
    else if (point.y() >= viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + m_sheet.rowHeight());
    // Each move past an edge scrolls one row; the clamped y then selects the row at that edge.
    const int y = std::clamp(point.y(), 0, viewport()->height() - 1);
    const int row = rowAtViewport(QPoint(point.x(), y));
    if (row >= 0)
        selectRows(m_anchorRow, row);
    event->accept();
}

void ReportView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ReportView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAtViewport(event->position().toPoint());
    // Only a shortened remark opens a window; other double-clicks go to the base class.
    if (event->button() != Qt::LeftButton || row < 0 || !m_sheet.remarkShortened(row))
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    // The window gets the date text (the first tab field) and the whole remark, and is parented to
    // the top-level window.
    auto* shown = new RemarkWindow(m_sheet.rowText(row).section(u'\t', 0, 0), m_sheet.remark(row), window());
    shown->show();
    event->accept();
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        if (m_hasReport && m_sheet.dayRowCount() > 0)
            selectRows(0, m_sheet.dayRowCount() - 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ReportView::customEvent(QEvent* event)
{
    if (event->type() != ReleaseRetiredEvent)
        return QAbstractScrollArea::customEvent(event);
    m_releasePosted = false;
    // Assigning an empty sheet frees the retired sheet's model, unless a copy elsewhere still
    // shares it.
    m_retired = ReportSheet();
}

bool ReportView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        showToolTip(event);
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ReportView::showToolTip(QEvent* event)
{
    auto* help = static_cast<QHelpEvent*>(event);
    // The position is tested in sheet x, so the margin and horizontal scroll are taken into
    // account.
    const int row = rowAtViewport(help->pos());
    const int x = help->pos().x() - sheetOrigin().x();
    const bool onRemark = x >= ReportSheet::remarkLeft() && x < ReportSheet::summaryLeft();
    if (row < 0 || !onRemark || !m_sheet.remarkShortened(row)) {
        QToolTip::hideText();
        return;
    }
    QString text = m_sheet.remark(row);
    if (text.size() > ToolTipCharacters)
        text = text.left(ToolTipCharacters) + u'…';
    QToolTip::showText(help->globalPos(), text, viewport(), rowRect(row));
}

} // namespace vantrel
