#pragma once

// The grid of the team sheet: employees down (grouped by department with subtotal lines when the
// month holds more than one group, SheetLines), the month's days across, tallies at the right and
// below. Paints itself; the name column and the header stay while the rest scrolls. Reports what
// the user asks for (a status, a remark, the menu) and leaves doing it to its window. Subtotal
// lines take no clicks, selection or keys.

#include "calendar/DayParts.h"
#include "model/SheetLines.h"
#include "sheet/SheetPainter.h"
#include "sheet/SheetSelection.h"

#include <QAbstractScrollArea>

namespace vantrel
{

class SheetView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit SheetView(QWidget* parent = nullptr);

    // Shows a month (the view keeps the pointer; the month must outlive it or be set again).
    // The selection is kept when the same month is shown again (after a change), cleared otherwise.
    void setMonth(const SheetMonth* month);
    void setLegend(const LegendEntries& legend);
    // The kinds of leave whose marks the days show (kept by pointer; they must outlive the view).
    void setLeaveKinds(const LeaveKinds* kinds);
    // The balance columns' texts (kept by the caller); repaints.
    void setBalances(const SheetBalances* balances);
    void setHolidays(const HolidayCalendar* holidays);
    void setToday(const QDate& today);

    const SheetLayout& layout() const { return m_scene.layout; }
    // The lines shown, read from the month at its last setMonth().
    const SheetLines& lines() const { return m_lines; }
    SheetSelection& selection() { return m_selection; }
    const SheetSelection& selection() const { return m_selection; }
    SheetCell currentCell() const { return m_scene.current; }
    void setCurrentCell(const SheetCell& cell);
    // The viewport rectangle of a cell as it is scrolled now.
    QRect cellRect(const SheetCell& cell) const;
    // Selects the cell alone, makes it current and scrolls it into sight.
    void goToCell(const SheetCell& cell);
    // The selection changed from code.
    void selectionChanged();

signals:
    void statusRequested(int status); // 1..8, or 0 to clear
    // A half of the selected days: status 1..8, or 0 to clear that half.
    void halfRequested(DayPart part, int status);
    void menuRequested(const QPoint& globalPos);
    void remarkRequested();
    void undoRequested();
    void redoRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPoint scroll() const;
    // Where the employees' days show in the viewport, between the frozen parts.
    QRect bodyRect() const;
    void updateScrollBars();
    void pressCell(const SheetCell& cell, Qt::KeyboardModifiers modifiers);
    void pressHeader(const SheetLayout::Hit& hit, int row, Qt::KeyboardModifiers modifiers);
    // Whether a hit on the grid's lines falls on a subtotal line.
    bool onSubtotal(const SheetLayout::Hit& hit) const;
    void moveCurrent(int rows, int days, bool extend);
    void scrollToCell(const SheetCell& cell);
    QString toolTipAt(const QPoint& point) const;

    SheetLines m_lines;
    SheetScene m_scene;
    SheetPainter m_painter;
    SheetSelection m_selection;
    SheetSelection m_base; // what a Ctrl-drag adds to
    SheetCell m_anchor{0, 0};
    QDate m_shownFirst;
    bool m_dragging = false;
};

} // namespace vantrel
