#pragma once

// The statistics report drawn from its data, as the report page lays it out: the header row with
// its pictures and captions and the employee's name, the rule below it, one row a day (the blue
// bar, date and weekday on one line, category caption, legend picture, remark) and the summary
// column beside the first rows (the total and the count of each category, red above zero).
//
// Every day row has the same height, so any row's place is known without laying out the others:
// painting a part of the sheet costs the rows in that part only. A remark is shown on one line,
// shortened with "…" when it does not fit its column; the whole remark stays in the data.

#include "stats/ReportPage.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>

class QPainter;

namespace vantrel
{

class ReportSheet
{
public:
    ReportSheet();
    // `pictureFolder` holds the legend pictures ("0.bmp" ..); it ends with a separator.
    ReportSheet(const ReportModel& model, const QString& employee, const LegendCaptions& captions,
                const QString& pictureFolder);

    // The page's column widths, left to right: the bar, the gap, date, category, picture, remark
    // and the summary column.
    static constexpr int BarWidth = 70;
    static constexpr int GapWidth = 8;
    static constexpr int DateWidth = 180;
    static constexpr int CaptionWidth = 100;
    static constexpr int PictureWidth = 100;
    static constexpr int RemarkWidth = 271;
    static constexpr int SummaryWidth = 140;
    static constexpr int Width =
        BarWidth + GapWidth + DateWidth + CaptionWidth + PictureWidth + RemarkWidth + SummaryWidth;
    // The summary column stands beside this many rows at most.
    static constexpr int SummaryRows = 31;

    static int dateLeft() { return BarWidth + GapWidth; }
    static int captionLeft() { return dateLeft() + DateWidth; }
    static int pictureLeft() { return captionLeft() + CaptionWidth; }
    static int remarkLeft() { return pictureLeft() + PictureWidth; }
    static int summaryLeft() { return remarkLeft() + RemarkWidth; }

    // Day rows and the blank rows that give the count lines room (as the page has them).
    int rowCount() const { return m_dayRows + m_blankRows; }
    int dayRowCount() const { return m_dayRows; }
    int headerHeight() const { return m_headerHeight; }
    int rowHeight() const { return m_rowHeight; }
    int rowTop(int row) const { return m_headerHeight + row * m_rowHeight; }
    // The row at height y of the sheet; -1 above the rows, rowCount() below them.
    int rowAt(int y) const;
    int height() const { return rowTop(rowCount()); }

    // The parts, at their places in sheet coordinates.
    void paintHeader(QPainter& painter) const;
    void paintRow(QPainter& painter, int row, bool selected) const;
    void paintRows(QPainter& painter, int first, int last, int selectedFirst, int selectedLast) const;
    void paintSummary(QPainter& painter) const;

    // A row's texts as a reader copies them: date and weekday, category, remark (whole), by tabs.
    QString rowText(int row) const;
    QString remark(int row) const;
    // The remark as its column shows it; differs from remark() when it was shortened.
    QString shownRemark(int row) const;
    bool remarkShortened(int row) const { return shownRemark(row) != remark(row); }
    QString employee() const { return m_employee; }

private:
    const ReportRow* dayRow(int row) const;
    QString captionOf(const ReportRow& day) const;
    QPixmap legendPicture(const QString& statusCode) const;
    void paintDate(QPainter& painter, const QString& dateKey, int top) const;
    void paintCell(QPainter& painter, int left, int width, int top, const QString& text,
                   const QColor& colour) const;

    ReportModel m_model;
    QString m_employee;
    LegendCaptions m_captions;
    QString m_pictureFolder;
    int m_dayRows = 0;
    int m_blankRows = 0;
    QFont m_font;
    QFont m_boldFont;
    QFont m_nameFont;
    QFont m_latinFont;
    int m_rowHeight = 20;
    int m_headerHeight = 58;
    mutable QHash<QString, QPixmap> m_pictures; // legend pictures by picture name
    mutable QHash<int, QString> m_shownRemarks; // shortened remarks of rows painted so far
};

} // namespace vantrel
