#pragma once

// The statistics report drawn from its data, as the report page lays it out: the header row with
// its pictures and captions and the employee's name, the rule below it, one row a day (the blue
// bar, date and weekday on one line, category caption, legend picture, remark) and the summary
// column beside the first rows (the total and the count of each category, red above zero).
//
// Every day row has the same height, so any row's place is known without laying out the others:
// painting a part of the sheet costs the rows in that part only. A remark is shown on one line,
// shortened with "…" when it does not fit its column; the whole remark stays in the data.
//
// A sheet may start with the beginning of its model only (the counts, the day count and the first
// rows) and a completion that reads the whole model: the completion runs once, when a row beyond
// the first ones is first needed or complete() is called. Copies of a sheet share its model.

#include "stats/ReportPage.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

namespace vantrel
{

// Reads the whole model into `model`; false with the reason in `error` when it cannot.
using ReportCompletion = std::function<bool(ReportModel* model, QString* error)>;

class ReportSheet
{
public:
    ReportSheet();
    // `pictureFolder` holds the legend pictures ("0.bmp" ..); it ends with a separator. With a
    // completion, `model` may hold its first rows only: it still has the whole day count and counts.
    ReportSheet(const ReportModel& model, const QString& employee, const LegendCaptions& captions,
                const QString& pictureFolder, ReportCompletion completion = {});

    // Reads the whole model when only its beginning is known; false with the reason when reading
    // fails (the rows not read stay blank; a later call does not read again).
    bool complete(QString* error = nullptr) const;
    bool isComplete() const { return !m_data->completion; }
    // The model as known so far (whole once complete).
    const ReportModel& model() const { return m_data->model; }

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
    int rowCount() const { return dayRowCount() + blankRowCount(); }
    int dayRowCount() const;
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
    const LegendCaptions& captions() const { return m_captions; }

private:
    // The model and what is shared by the copies of a sheet.
    struct Data {
        ReportModel model;
        ReportCompletion completion; // empty once it has run
        bool whole = true;           // the model lists every day
        QString completionError;
        QHash<int, QString> shownRemarks; // shortened remarks of rows painted so far
    };

    int blankRowCount() const;
    const ReportRow* dayRow(int row) const;
    QString captionOf(const ReportRow& day) const;
    QPixmap legendPicture(const QString& statusCode) const;
    void paintDate(QPainter& painter, const QString& dateKey, int top) const;
    void paintCell(QPainter& painter, int left, int width, int top, const QString& text,
                   const QColor& colour) const;

    std::shared_ptr<Data> m_data;
    QString m_employee;
    LegendCaptions m_captions;
    QString m_pictureFolder;
    QFont m_font;
    QFont m_boldFont;
    QFont m_nameFont;
    QFont m_latinFont;
    int m_rowHeight = 20;
    int m_headerHeight = 58;
    mutable QHash<QString, QPixmap> m_pictures; // legend pictures by picture name
};

} // namespace vantrel
