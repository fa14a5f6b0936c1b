/*
 * Tests for the report view and the sheet it paints, using models made by modelOfDays and a view
 * shown at a fixed size by show(). The cases check several things: only the rows in sight are
 * painted; rows past a partial model are read once through a callback; the columns sit at set
 * offsets; summary counts turn red; long remarks are cut to one line with a window for the full
 * text; rows can be selected and copied; printing spreads the rows over PDF pages.
 */
#include "stats/ReportView.h"
#include "stats/RemarkWindow.h"
#include "stats/ReportPrint.h"
#include "store/DateText.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

namespace
{

const QString EmployeeName = QStringLiteral("小张");
const QDate FirstDay(2010, 1, 1); // a Friday
// Every view gets this size before it is shown, so the number of rows in sight and the summary
// areas measured below depend on it.
const QSize ViewSize(854, 473);

// Category code n shows caption n-1, and code 0 shows none: row 1 (code "1") reads 正常上班 and row 4
// (code "4") reads 缺勤.
LegendCaptions captions()
{
    return {QStringLiteral("正常上班"), QStringLiteral("休假"), QStringLiteral("请假"),
            QStringLiteral("缺勤"),     QStringLiteral("代班"), QStringLiteral("加班"),
            QStringLiteral("节日"),     QStringLiteral("迟到")};
}

// `days` days from FirstDay, categories 0..8 in turn, each with `remark`.
ReportModel modelOfDays(int days, const QString& remark = QString())
{
    ReportModel model;
    for (int i = 0; i < days; ++i)
        model.rows.append({DateKeyOf(FirstDay.addDays(i)), QString::number(i % 9), remark});
    // dayCount can be larger than rows.size(); readsTheRestOnFirstNeed cuts the rows down but
    // keeps this count.
    model.dayCount = days;
    return model;
}

// Pixels of the picture in `area` that are plainly red.
int redPixels(const QImage& picture, const QRect& area)
{
    int red = 0;
    // The loops stop at the picture's edge, so an area that runs past the grab is clipped instead
    // of read out of range.
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Each bool adds 0 or 1, so the sum counts pixels with red above 200 and green and
            // blue below 90.
            red += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}

} // namespace

// A Qt Test object whose private slots each run as one test case under QTEST_MAIN.
class ReportViewTest : public QObject
{
    Q_OBJECT
private:
    // Its path plus '/' is the report folder handed to showReport, and it also holds the printed
    // PDF; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_dir;

    // A shown view of `model`, its first screen painted.
    void show(ReportView& view, const ReportModel& model)
    {
        view.resize(ViewSize);
        view.showReport(model, EmployeeName, captions(), m_dir.path() + u'/');
        view.show();
        // Waiting for exposure gives the viewport its real height before rows in sight are
        // computed.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // repaint() paints at once, so the painted-row bounds are up to date before any check
        // reads them.
        view.viewport()->repaint();
    }

private slots:
    // Only the rows in sight are painted, at the top and after scrolling by a page and to the end.
    void paintsTheRowsInSight()
    {
        ReportView view;
        // 3650 days, about ten years, so only a small part fits on screen.
        show(view, modelOfDays(3650));
        const ReportSheet& sheet = view.sheet();
        QCOMPARE(sheet.rowCount(), 3650);
        QCOMPARE(view.firstRowInSight(), 0);
        // The number of whole rows that fit below the header; a partly visible last row may also
        // count as in sight, hence the range of one.
        const int screenRows = (view.viewport()->height() - sheet.headerHeight()) / sheet.rowHeight();
        QVERIFY(view.lastRowInSight() >= screenRows - 1 && view.lastRowInSight() <= screenRows);
        QCOMPARE(view.firstPaintedRow(), 0);
        QCOMPARE(view.lastPaintedRow(), view.lastRowInSight());

        const int before = view.lastRowInSight();
        view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view.viewport()->repaint();
        // After a page step the new first row lies no further than one past the old last, so no
        // row is skipped.
        QVERIFY(view.firstRowInSight() > 0 && view.firstRowInSight() <= before + 1);
        QCOMPARE(view.firstPaintedRow(), view.firstRowInSight());
        QCOMPARE(view.lastPaintedRow(), view.lastRowInSight());

        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        // The scroll bar is also set to its maximum directly, so the checks below do not depend on
        // how Ctrl+End is handled.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.viewport()->repaint();
        QCOMPARE(view.lastRowInSight(), 3649);
        QCOMPARE(view.lastPaintedRow(), 3649);
        QCOMPARE(view.firstPaintedRow(), view.firstRowInSight());
        // At most one screen of rows plus one partial row is painted, never the whole report.
        QVERIFY(view.lastPaintedRow() - view.firstPaintedRow() <=
                view.viewport()->height() / sheet.rowHeight() + 1);
        // At the end of the report the last row's bottom edge meets the viewport's bottom pixel.
        QCOMPARE(view.rowRect(3649).bottom(), view.viewport()->height() - 1);
        // 3649 days after Friday 2010-01-01 is 521 weeks plus 2 days, so the last date falls on a
        // Sunday.
        QCOMPARE(sheet.rowText(3649).section(u'\t', 0, 0),
                 DisplayDate(DateKeyOf(FirstDay.addDays(3649))) + QStringLiteral("(星期日)"));
    }

    // The page's columns, the date and weekday on one line, blank rows for a short report.
    // A report shown from its first rows reads the rest once, when a row beyond them is needed,
    // and then lists the whole model's days; a failed read leaves those rows blank.
    void readsTheRestOnFirstNeed()
    {
        const ReportModel whole = modelOfDays(500, QStringLiteral("备注"));
        ReportModel start = whole;
        // The copy keeps dayCount 500 but only 30 rows, so the view must ask the callback for the
        // rest.
        start.rows.resize(30);
        // The same steps run once with a read that succeeds and once with one that fails.
        for (const bool fails : {false, true}) {
            int reads = 0;
            ReportView view;
            view.resize(ViewSize);
            view.showReport(start, EmployeeName, captions(), m_dir.path() + u'/',
                            [&](ReportModel* model, QString* error) {
                                ++reads;
                                *model = whole;
                                *error = fails ? QStringLiteral("磁盘错误") : QString();
                                return !fails;
                            });
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            view.viewport()->repaint();
            // Painting the first screen needs none of the missing rows, so no read happens yet.
            QCOMPARE(reads, 0);
            // The row count comes from dayCount, not from the rows loaded so far.
            QCOMPARE(view.sheet().rowCount(), 500);
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
            view.viewport()->repaint();
            QCOMPARE(view.lastPaintedRow(), 499);
            // Scrolling to row 499 needs rows past the first 30, which triggers exactly one read.
            QCOMPARE(reads, 1);
            // After a failed read the missing rows stay blank even though the callback filled the
            // model.
            QCOMPARE(view.sheet().remark(499), fails ? QString() : QStringLiteral("备注"));
            QCOMPARE(view.sheet().rowCount(), 500);
            QString error;
            // completeReport returns the outcome and error of the read already made; reads stays
            // 1.
            QCOMPARE(view.completeReport(&error), !fails);
            QCOMPARE(error, fails ? QStringLiteral("磁盘错误") : QString());
            QCOMPARE(reads, 1);
        }
    }

    void laysOutThePageColumns()
    {
        // Seven fixed column widths summing to 869 pixels.
        QCOMPARE(ReportSheet::Width, 70 + 8 + 180 + 100 + 100 + 271 + 140);
        // 70 + 8 + 180 + 100 + 100 = 458, the left edge of the 271-wide remark column, and 458 +
        // 271 = 729 starts the summary.
        QCOMPARE(ReportSheet::remarkLeft(), 458);
        QCOMPARE(ReportSheet::summaryLeft(), 729);

        ReportView view;
        ReportModel model = modelOfDays(3);
        model.rows[2].dateKey = QStringLiteral("2010/01/03"); // a Sunday
        show(view, model);
        const ReportSheet& sheet = view.sheet();
        // Three day rows are padded with blank rows, for nine in all.
        QCOMPARE(sheet.rowCount(), 3 + 6); // at least eight rows below the first
        QCOMPARE(sheet.dayRowCount(), 3);
        QCOMPARE(sheet.rowTop(1) - sheet.rowTop(0), sheet.rowHeight());
        QVERIFY(sheet.rowHeight() < 2 * QFontMetrics(view.font()).height());
        // Row 0 has code "0" and no remark, so both fields after the date are empty.
        QCOMPARE(sheet.rowText(0), QStringLiteral("2010年01月01日(星期五)\t\t"));
        QCOMPARE(sheet.rowText(1), QStringLiteral("2010年01月02日(星期六)\t正常上班\t"));
        QCOMPARE(sheet.rowText(2), QStringLiteral("2010年01月03日(星期日)\t休假\t"));
        // With no days at all there are ten rows; 31 days fill 31 rows with no padding.
        QCOMPARE(ReportSheet(ReportModel{}, EmployeeName, captions(), QString()).rowCount(), 10);
        QCOMPARE(ReportSheet(modelOfDays(31), EmployeeName, captions(), QString()).rowCount(), 31);
    }

    // The summary's count lines are red only where a category has records.
    void summaryColumnShowsRedCounts()
    {
        ReportView view;
        ReportModel model = modelOfDays(1);
        show(view, model);
        // The summary column of row 0, from its left offset to the row's right edge.
        const QRect summary = view.rowRect(0).adjusted(ReportSheet::summaryLeft(), 0, 0, 0);
        // Below the total's line: the count lines.
        const int lineHeight = QFontMetrics(view.font()).height();
        // The count lines start two font lines below the top of the summary.
        const QRect counts(summary.left(), summary.top() + 2 * lineHeight, ReportSheet::SummaryWidth,
                           10 * lineHeight);
        // The total's line: one font line plus a small margin.
        const QRect total(summary.left(), summary.top(), ReportSheet::SummaryWidth, lineHeight + 4);
        QImage picture = view.viewport()->grab().toImage();
        QVERIFY(redPixels(picture, total) > 0);
        // The default model's counts are all zero, so no count line is red.
        QCOMPARE(redPixels(picture, counts), 0);

        // A nonzero count for category 2 must turn its count line red.
        model.counts[2] = 3;
        view.showReport(model, EmployeeName, captions(), QString());
        view.viewport()->repaint();
        picture = view.viewport()->grab().toImage();
        QVERIFY(redPixels(picture, counts) > 0);
    }

    // A remark is shown on one line, shortened when long; the whole text is kept, copied, and
    // shown on demand. Text is shown as typed.
    void showsRemarksOnOneLine_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short") << QStringLiteral("病假") << false;
        QTest::newRow("markup") << QStringLiteral("<b>x</b>&amp;{/姓名}") << false;
        // Text with no place to break must still be cut to one line.
        QTest::newRow("200 KB without break points") << QString(200 * 1024, u'备') << true;
        QTest::newRow("1 MB of latin letters") << QString(1024 * 1024, u'x') << true;
        // A short remark that contains a line break is still shortened, so the shown text stays on
        // one line.
        QTest::newRow("line breaks") << QStringLiteral("第一行\r\n第二行") << true;
    }
    void showsRemarksOnOneLine()
    {
        QFETCH(QString, remark);
        QFETCH(bool, shortened);
        ReportView view;
        show(view, modelOfDays(40, remark));
        const ReportSheet& sheet = view.sheet();
        QCOMPARE(sheet.remarkShortened(0), shortened);
        // The shown remark has at most 400 characters plus the ellipsis.
        QVERIFY(sheet.shownRemark(0).size() <= 400 + 1);
        if (remark.size() > 400)
            QVERIFY(sheet.shownRemark(0).endsWith(u'…'));
        if (shortened)
            QVERIFY(!sheet.shownRemark(0).contains(u'\n') && !sheet.shownRemark(0).contains(u'\r'));
        else
            QCOMPARE(sheet.shownRemark(0), remark);
        // The row text used for copying keeps the full remark, markup and line breaks included.
        QVERIFY(sheet.rowText(0).endsWith(u'\t' + remark));

        // A double-click opens a RemarkWindow only when the remark was shortened.
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.rowRect(0).center());
        auto* window = view.findChild<RemarkWindow*>();
        QCOMPARE(bool(window), shortened);
        if (window) {
            // Line breaks are stripped on both sides before comparing, so the check holds however
            // the text box stores them.
            QCOMPARE(window->textBox()->toPlainText().remove(u'\n').remove(u'\r'),
                     QString(remark).remove(u'\n').remove(u'\r'));
            window->close();
        }
    }

    void selectsAndCopiesRows()
    {
        ReportView view;
        show(view, modelOfDays(100, QStringLiteral("备注")));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.rowRect(2).center());
        // The move event is built by hand so the left button reads as held during the drag.
        QMouseEvent drag(QEvent::MouseMove, QPointF(view.rowRect(4).center()),
                         view.viewport()->mapToGlobal(QPointF(view.rowRect(4).center())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drag);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.rowRect(4).center());
        const QStringList lines = view.selectedText().split(u'\n');
        // Dragging from row 2 to row 4 selects three rows, joined by newlines.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first(), view.sheet().rowText(2));
        // Row 4 is 2010-01-05, a Tuesday, with code "4", shown as 缺勤.
        QCOMPARE(lines.last(), QStringLiteral("2010年01月05日(星期二)\t缺勤\t备注"));
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), view.selectedText());

        // Shift-click extends the selection from row 2 to row 7.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, view.rowRect(7).center());
        QCOMPARE(view.selectedText().count(u'\n'), 5); // rows 2 to 7
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selects all 100 rows, so there are 99 separators.
        QCOMPARE(view.selectedText().count(u'\n'), 99);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(10, 5)); // the header
        QVERIFY(view.selectedText().isEmpty());
    }

    // Printing draws every row, page by page, with the header on each page.
    void printsPageByPage()
    {
        ReportView view;
        show(view, modelOfDays(200));
        // High resolution PDF output, so the page count depends only on RowsPerPrintedPage and not
        // on a real device.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString path = m_dir.filePath(QStringLiteral("report.pdf"));
        printer.setOutputFileName(path);
        view.printReport(&printer);
        const int rowsPerPage = RowsPerPrintedPage(view.sheet(), &printer);
        QVERIFY(rowsPerPage > 20 && rowsPerPage < 200);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        // Page objects are counted by "/Type /Page" followed by a newline, a CR or a space, which
        // excludes "/Type /Pages".
        const int pages =
            int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
        // The file must hold exactly as many pages as PageCount gives for 200 rows at this page
        // capacity.
        QCOMPARE(pages, PageCount(200, rowsPerPage));
        QVERIFY(pages > 1);
    }
};

// Builds the application object and runs every private slot in order.
QTEST_MAIN(ReportViewTest)
#include "ReportViewTest.moc"
