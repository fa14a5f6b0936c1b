/*
 * A scroll-area widget that shows one SheetMonth through SheetPainter. It holds a SheetScene
 * (layout, data pointers, current cell, today), a SheetLines that maps lines to rows or subtotals,
 * and a SheetSelection ordered like those lines. The setters store into the scene and repaint.
 * Mouse and key presses become selection changes through pressCell() and pressHeader(), using an
 * anchor cell for Shift ranges and the m_base snapshot for drags. Edits leave the view as signals.
 * Painting runs per strip of the update region, and scrolling moves the body, header, footer and
 * name column separately.
 */
#include "sheet/SheetView.h"

#include "holidays/HolidayCalendar.h"
#include "legend/DayMarkText.h"
#include "model/SheetMonth.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace vantrel
{
namespace
{

using L = SheetLayout;
using Part = SheetLayout::Part;

// Employees and days shown at least beside the frozen parts.
constexpr int MinimumBodyRows = 4;
constexpr int MinimumDays = 7;

} // namespace

SheetView::SheetView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("sheetView"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    horizontalScrollBar()->setSingleStep(L::DayWidth);
    verticalScrollBar()->setSingleStep(L::RowHeight);
    // The minimum size fits the name column and seven days across, and the header, footer and four
    // rows down, plus the frame and scroll bars.
    setMinimumSize(L::NameWidth + MinimumDays * L::DayWidth + 2 * frameWidth() +
                       verticalScrollBar()->sizeHint().width(),
                   L::HeaderHeight + (L::FooterRows + MinimumBodyRows) * L::RowHeight + 2 * frameWidth() +
                       horizontalScrollBar()->sizeHint().height());
}

void SheetView::setMonth(const SheetMonth* month)
{
    const int rows = month ? month->rows() : 0;
    const int days = month ? month->days() : 0;
    // The lines are rebuilt on every call; the scene points at the m_lines member, so the pointer
    // lives as long as the view.
    m_lines = month ? SheetLines(*month) : SheetLines();
    m_scene.month = month;
    m_scene.lines = &m_lines;
    m_scene.layout.rows = m_lines.count();
    m_scene.layout.days = days;
    const QDate first = month ? month->first() : QDate();
    // The selection is reset only when the row count, the day count or the first date changes;
    // setting the same month again after an edit keeps the selection. Current then becomes day 0
    // of the first row shown.
    if (rows != m_selection.rows() || days != m_selection.days() || first != m_shownFirst) {
        m_shownFirst = first;
        m_selection.reset(rows, days);
        m_scene.current = rows > 0 ? SheetCell{m_lines.order().value(0), 0} : SheetCell{-1, -1};
        // With no rows, max() keeps the anchor at {0, 0} instead of -1.
        m_anchor = {std::max(m_scene.current.row, 0), 0};
    }
    // Kept across changes of the days; the groups may change with the employees.
    m_selection.setOrder(m_lines.order());
    m_scene.selection = &m_selection;
    updateScrollBars();
    viewport()->update();
}

void SheetView::setLegend(const LegendEntries& legend)
{
    m_scene.legend = legend;
    viewport()->update();
}

void SheetView::setLeaveKinds(const LeaveKinds* kinds)
{
    m_scene.kinds = kinds;
    viewport()->update();
}

void SheetView::setBalances(const SheetBalances* balances)
{
    m_scene.balances = balances;
    viewport()->update();
}

void SheetView::setHolidays(const HolidayCalendar* holidays)
{
    m_scene.holidays = holidays;
    viewport()->update();
}

void SheetView::setToday(const QDate& today)
{
    m_scene.today = today;
    viewport()->update();
}

void SheetView::setCurrentCell(const SheetCell& cell)
{
    m_scene.current = cell;
    viewport()->update();
}

void SheetView::selectionChanged()
{
    viewport()->update();
}

QPoint SheetView::scroll() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect SheetView::bodyRect() const
{
    const QRect all = viewport()->rect();
    // The body runs from below the header and right of the names down to the line above the
    // footer.
    return QRect(QPoint(L::NameWidth, L::HeaderHeight), QPoint(all.right(), m_scene.layout.footerTop() - 1));
}

QRect SheetView::cellRect(const SheetCell& cell) const
{
    // The row is mapped to its line first, since subtotal lines shift the rows below them down.
    return QRect(m_scene.layout.dayX(cell.day), m_scene.layout.rowY(m_lines.lineOf(cell.row)), L::DayWidth,
                 L::RowHeight)
        .translated(-scroll());
}

void SheetView::updateScrollBars()
{
    const QSize area = viewport()->size();
    // The layout is given the viewport height before its sizes are read.
    m_scene.layout.viewHeight = area.height();
    const SheetLayout& layout = m_scene.layout;
    horizontalScrollBar()->setRange(0, std::max(0, layout.contentWidth() - area.width()));
    // One page across is the width beside the frozen names; one page down is the body's height.
    horizontalScrollBar()->setPageStep(std::max(1, area.width() - L::NameWidth));
    verticalScrollBar()->setRange(0, std::max(0, layout.contentHeight() - area.height()));
    verticalScrollBar()->setPageStep(std::max(1, layout.footerTop() - L::HeaderHeight));
}

void SheetView::paintEvent(QPaintEvent* event)
{
    // Scrolling leaves strips along the edges to paint; each is painted on its own.
    QPainter painter(viewport());
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        m_painter.paint(painter, m_scene, area, scroll());
    }
}

void SheetView::scrollContentsBy(int dx, int dy)
{
    // The drawn pixels move; only what comes into view is painted. The header and the footer move
    // only across, the name column only up and down.
    const QRect body = bodyRect();
    // The body moves both ways, the header and footer strips only across, and the names only up
    // and down; the corner does not move.
    viewport()->scroll(dx, dy, body);
    if (dx != 0) {
        viewport()->scroll(dx, 0, QRect(L::NameWidth, 0, body.width(), L::HeaderHeight));
        viewport()->scroll(
            dx, 0, QRect(L::NameWidth, body.bottom() + 1, body.width(), L::FooterRows * L::RowHeight));
    }
    if (dy != 0)
        viewport()->scroll(0, dy, QRect(0, L::HeaderHeight, L::NameWidth, body.height()));
}

void SheetView::pressCell(const SheetCell& cell, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier) {
        // Shift without Ctrl replaces the selection with the rectangle; with Ctrl it adds the
        // rectangle. The anchor stays put, so repeated Shift-clicks grow from the same cell.
        if (!(modifiers & Qt::ControlModifier))
            m_selection.clear();
        m_selection.setRectangle(m_anchor, cell, true);
    } else if (modifiers & Qt::ControlModifier) {
        m_selection.toggle(cell);
        m_anchor = cell;
    } else {
        m_selection.clear();
        m_selection.set(cell, true);
        m_anchor = cell;
    }
    // The drag in mouseMoveEvent() rebuilds the selection from this snapshot.
    m_base = m_selection;
    m_scene.current = cell;
}

void SheetView::pressHeader(const SheetLayout::Hit& hit, int row, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier))
        m_selection.clear();
    if (hit.part == Part::Corner) {
        m_selection.selectAll();
    } else if (hit.part == Part::Name) {
        // The rows shown between the anchor's and the clicked one.
        const int from = m_selection.positionOf((modifiers & Qt::ShiftModifier) ? m_anchor.row : row);
        const int to = m_selection.positionOf(row);
        for (int position = std::min(from, to); position <= std::max(from, to); ++position)
            m_selection.setRow(m_selection.rowAt(position), true);
        if (!(modifiers & Qt::ShiftModifier))
            m_anchor = {row, 0};
        m_scene.current = {row, 0};
    } else if (hit.part == Part::DayHeader) {
        // With Shift, whole columns are added from the anchor's day to the clicked day.
        const int from = (modifiers & Qt::ShiftModifier) ? m_anchor.day : hit.column;
        for (int day = std::min(from, hit.column); day <= std::max(from, hit.column); ++day)
            m_selection.setColumn(day, true);
        // The current cell moves to the clicked column in the top row shown.
        const int top = m_selection.rowAt(0);
        if (!(modifiers & Qt::ShiftModifier))
            m_anchor = {top, hit.column};
        m_scene.current = {top, hit.column};
    }
}

bool SheetView::onSubtotal(const SheetLayout::Hit& hit) const
{
    // Subtotal lines map to a negative row.
    return (hit.part == Part::Day || hit.part == Part::Name || hit.part == Part::Tally) &&
           m_lines.rowAt(hit.row) < 0;
}

void SheetView::mousePressEvent(QMouseEvent* event)
{
    const SheetLayout::Hit hit = m_scene.layout.hitTest(event->position().toPoint(), scroll());
    if (onSubtotal(hit))
        return; // a subtotal line holds no days to choose
    const SheetCell cell{m_lines.rowAt(hit.row), hit.column};
    if (event->button() == Qt::RightButton) {
        // A right-click on an unselected day selects that day alone; on a selected day the
        // selection stays, so the menu acts on it.
        if (hit.part == Part::Day && !m_selection.contains(cell))
            pressCell(cell, Qt::NoModifier);
        viewport()->update();
        if (!m_selection.isEmpty())
            emit menuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (hit.part == Part::Day) {
        pressCell(cell, event->modifiers());
        // Only a press on a day starts a drag; header presses do not.
        m_dragging = true;
    } else if (hit.part == Part::Name || hit.part == Part::DayHeader || hit.part == Part::Corner) {
        pressHeader(hit, cell.row, event->modifiers());
    }
    viewport()->update();
}

void SheetView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const SheetLayout::Hit hit = m_scene.layout.hitTest(event->position().toPoint(), scroll());
    if (hit.part != Part::Day || onSubtotal(hit))
        return;
    const SheetCell cell{m_lines.rowAt(hit.row), hit.column};
    // Moves within the same cell cause no rebuild.
    if (cell == m_scene.current)
        return;
    // Starting from the snapshot means that shrinking the drag drops cells an earlier, larger
    // rectangle had added.
    m_selection = m_base;
    m_selection.setRectangle(m_anchor, cell, true);
    m_scene.current = cell;
    viewport()->update();
}

void SheetView::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void SheetView::moveCurrent(int rows, int days, bool extend)
{
    if (m_selection.rows() == 0 || m_selection.days() == 0)
        return;
    // Up and down go by the rows shown, past the subtotal lines.
    const int position =
        std::clamp(m_selection.positionOf(m_scene.current.row) + rows, 0, m_selection.rows() - 1);
    const SheetCell cell{m_selection.rowAt(position),
                         std::clamp(m_scene.current.day + days, 0, m_selection.days() - 1)};
    // Shift extends the selection as a rectangle from the unchanged anchor.
    pressCell(cell, extend ? Qt::ShiftModifier : Qt::NoModifier);
    scrollToCell(cell);
}

void SheetView::goToCell(const SheetCell& cell)
{
    pressCell(cell, Qt::NoModifier);
    scrollToCell(cell);
}

void SheetView::scrollToCell(const SheetCell& cell)
{
    const QRect rect = cellRect(cell);
    const QRect body = bodyRect();
    // The view scrolls just by the amount the cell sticks out: a cell whose left edge is at 40
    // while the body starts at 100 moves the bar back by 60.
    if (rect.left() < body.left() || rect.right() > body.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + (rect.left() < body.left()
                                                                              ? rect.left() - body.left()
                                                                              : rect.right() - body.right()));
    if (rect.top() < body.top() || rect.bottom() > body.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (rect.top() < body.top()
                                                                          ? rect.top() - body.top()
                                                                          : rect.bottom() - body.bottom()));
    viewport()->update();
}

void SheetView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const Qt::KeyboardModifiers halfKeys = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    // The digits 0 to 8 act on a half only with exactly one of Alt or Ctrl; with both held,
    // neither half is chosen.
    if (key >= Qt::Key_0 && key <= Qt::Key_8 &&
        (halfKeys == Qt::AltModifier || halfKeys == Qt::ControlModifier)) {
        // Alt marks the mornings, Ctrl the afternoons; 0 clears that half.
        emit halfRequested(halfKeys == Qt::AltModifier ? DayPart::Morning : DayPart::Afternoon,
                           key - Qt::Key_0);
    } else if (event->matches(QKeySequence::Undo)) {
        emit undoRequested();
    } else if (event->matches(QKeySequence::Redo) ||
               (key == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
        emit redoRequested();
    } else if (event->matches(QKeySequence::SelectAll)) {
        m_selection.selectAll();
        viewport()->update();
    } else if (key >= Qt::Key_1 && key <= Qt::Key_8 && !(event->modifiers() & Qt::ControlModifier)) {
        emit statusRequested(key - Qt::Key_0);
    } else if (key == Qt::Key_0 || key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        emit statusRequested(0);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The menu opens at the centre of the current cell, as a right-click there would.
        emit menuRequested(viewport()->mapToGlobal(cellRect(m_scene.current).center()));
    } else if (key == Qt::Key_F2) {
        emit remarkRequested();
    } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
        moveCurrent(0, key == Qt::Key_Left ? -1 : 1, shift);
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        moveCurrent(key == Qt::Key_Up ? -1 : 1, 0, shift);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

QString SheetView::toolTipAt(const QPoint& point) const
{
    if (!m_scene.month)
        return {};
    const SheetLayout::Hit hit = m_scene.layout.hitTest(point, scroll());
    if (hit.part == Part::Day && !onSubtotal(hit)) {
        // The halves and kinds in words, then the remark.
        const SheetDay& day = m_scene.month->at(m_lines.rowAt(hit.row), hit.column);
        const QString marked =
            m_scene.kinds ? DayMarkText(day.mark(), m_scene.legend, *m_scene.kinds) : QString();
        // A newline goes between the two only when both are present.
        return marked.isEmpty() || day.remark.isEmpty() ? marked + day.remark
                                                        : marked + QLatin1Char('\n') + day.remark;
    }
    if (hit.part == Part::DayHeader && m_scene.holidays) {
        if (const Holiday* holiday = m_scene.holidays->holiday(m_scene.month->dateOf(hit.column)))
            return holiday->title.isEmpty() ? HolidayKindText(holiday->kind) : holiday->title;
    }
    return {};
}

bool SheetView::viewportEvent(QEvent* event)
{
    // The viewport also changes size without the view (a scroll bar coming or going).
    if (event->type() == QEvent::Resize)
        updateScrollBars();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        // Returning true keeps the base class from handling the tooltip as well.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace vantrel
