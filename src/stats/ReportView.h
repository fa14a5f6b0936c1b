#pragma once

// The report area: draws the report sheet from its data and paints only the rows in sight, so a
// report of any length is ready at once and scrolls at the cost of one screen.
//
// Rows are selected with the mouse (a press, a drag, Shift to extend) or Ctrl+A, and Ctrl+C copies
// their texts, one row a line, the remark whole. A shortened remark shows a part of its text as a
// tool tip and the whole text in a window of its own on a double click.

#include "stats/ReportSheet.h"

#include <QAbstractScrollArea>

class QPagedPaintDevice;

namespace vantrel
{

class ReportView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    // Shows the report; `pictureFolder` holds the legend pictures. Starts at the top, nothing selected.
    // With a completion, `model` may hold its first rows only (see ReportSheet).
    void showReport(const ReportModel& model, const QString& employee, const LegendCaptions& captions,
                    const QString& pictureFolder, ReportCompletion completion = {});
    // Reads the rest of a report shown in part; false with the reason when reading fails.
    bool completeReport(QString* error);
    // How many rows the first screen of a report shows at most.
    int firstScreenRows() const;
    bool hasReport() const { return m_hasReport; }
    const ReportSheet& sheet() const { return m_sheet; }

    // Rows in sight (first and last, partly shown ones included); -1 when none.
    int firstRowInSight() const;
    int lastRowInSight() const;
    // Where a row stands in the viewport.
    QRect rowRect(int row) const;
    // The rows the last paint drew (first and last; -1 when it drew none).
    int firstPaintedRow() const { return m_paintedFirst; }
    int lastPaintedRow() const { return m_paintedLast; }

    void selectRows(int first, int last);
    void clearSelection() { selectRows(-1, -1); }
    QString selectedText() const;
    void copySelection() const;

    // The whole report onto the printer, page by page (see ReportPrint).
    void printReport(QPagedPaintDevice* printer) const;

    // Characters of a remark a tool tip shows at most.
    static constexpr int ToolTipCharacters = 2000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void updateScrollBars();
    QPoint sheetOrigin() const;
    int rowAtViewport(const QPoint& point) const;
    void showToolTip(QEvent* event);

    ReportSheet m_sheet;
    ReportSheet m_retired; // the report shown before, until the new one is painted
    bool m_releasePosted = false;
    bool m_hasReport = false;
    int m_anchorRow = -1; // where the selection started
    int m_selectedFirst = -1;
    int m_selectedLast = -1;
    int m_paintedFirst = -1;
    int m_paintedLast = -1;
};

} // namespace vantrel
