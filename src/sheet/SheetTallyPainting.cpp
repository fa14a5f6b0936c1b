/*
 * Paints the columns to the right of the days, along with their header cells. Each line gets one
 * count per category plus a total of marked halves, then two leave-balance texts. The body
 * painters draw only the lines that visible() reports below the header, shade subtotal lines with
 * SubtotalColour, and finish with vertical grid lines running the full height of all lines.
 * paintTallyHeader() ends by calling paintBalanceHeader(), so one call paints the whole header
 * strip for these columns. Counts are in halves and go through drawCount().
 */
#include "sheet/SheetPainter.h"

#include "model/SheetBalances.h"
#include "sheet/SheetPaintingParts.h"

#include <QPainter>

// The columns at the sheet's right: the tallies per category, then the leave balances.

namespace vantrel
{
using namespace sheetpaint;

void SheetPainter::paintTallies(QPainter& painter, const SheetScene& scene, const QRect& area,
                                const QPoint& scroll)
{
    const SheetLayout& layout = scene.layout;
    const SheetMonth& month = *scene.month;
    // Taken together with tallyLeft, this works out to tallyX(0) - scroll.x(), the tallies' left
    // edge in viewport coordinates.
    const int originX = L::NameWidth - scroll.x();
    const int originY = L::HeaderHeight - scroll.y();
    const int tallyLeft = originX + layout.tallyX(0) - L::NameWidth;
    // The span starts at the header's bottom, so lines scrolled under the header are skipped; rows
    // are found by dividing the pixel offset from originY by RowHeight.
    const Span rows =
        visible(std::max(area.top(), L::HeaderHeight), area.bottom(), originY, L::RowHeight, layout.rows);
    const QFont plain = painter.font();
    painter.setPen(Qt::black);
    for (int line = rows.first; line < rows.end; ++line) {
        // Days per category, then days with any category; a subtotal's shaded and bold.
        const int y = originY + line * L::RowHeight;
        const SheetSubtotal* subtotal = subtotalOn(scene, line);
        const int row = rowOn(scene, line);
        // A subtotal line shows its group's tally, while a month row shows its own.
        const CategoryTally& tally = subtotal ? subtotal->tally : month.rowHalves(row);
        if (subtotal) {
            painter.fillRect(QRect(tallyLeft, y, L::TallyColumns * L::TallyWidth, L::RowHeight),
                             SubtotalColour);
            // The bold font is set after the fill and reset at the end of each line, so it never
            // carries over into the next line.
            painter.setFont(boldOf(plain));
        }
        for (int c = 0; c < L::TallyColumns; ++c) {
            // Columns below LegendCount are categories; any column from LegendCount on shows the
            // total of marked halves.
            const int value = c < LegendCount
                                  ? tally[std::size_t(c)]
                                  : (subtotal ? subtotal->markedHalves : month.rowMarkedHalves(row));
            const QRect box(tallyLeft + c * L::TallyWidth, y, L::TallyWidth, L::RowHeight);
            // A box is skipped if it lies behind the frozen name column or to the right of the
            // area, and zero counts stay blank.
            if (box.right() >= L::NameWidth && box.left() <= area.right() && value > 0)
                drawCount(painter, box, value, subtotal != nullptr);
        }
        painter.setFont(plain);
    }
    painter.setPen(GridColour);
    // The loop runs to TallyColumns inclusive, so the right edge of the last column also gets a
    // line.
    for (int c = 0; c <= L::TallyColumns; ++c) {
        const int x = tallyLeft + c * L::TallyWidth;
        painter.drawLine(x, L::HeaderHeight, x, originY + layout.rows * L::RowHeight);
    }
}

void SheetPainter::paintTallyHeader(QPainter& painter, const SheetScene& scene, const QRect& area,
                                    int scrollX)
{
    const int originX = L::NameWidth - scrollX;
    const int tallyLeft = originX + scene.layout.tallyX(0) - L::NameWidth;
    for (int c = 0; c < L::TallyColumns; ++c) {
        const QRect box(tallyLeft + c * L::TallyWidth, 0, L::TallyWidth, L::HeaderHeight);
        if (box.right() < L::NameWidth || box.left() > area.right())
            continue;
        // Category c is shown by picture c + 1, since index 0 of m_cellPictures is unused; the
        // day-wide picture is centred in the wider tally column.
        if (c < LegendCount)
            painter.drawPixmap(box.left() + (L::TallyWidth - L::DayWidth) / 2 + 1,
                               (L::HeaderHeight - L::RowHeight) / 2, m_cellPictures[std::size_t(c + 1)]);
        else {
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("合计"));
        }
        painter.setPen(GridColour);
        painter.drawLine(box.left(), 0, box.left(), L::HeaderHeight);
    }
    // The balance header is painted from here, so the header painter needs just this one call.
    paintBalanceHeader(painter, scene, area, scrollX);
}

namespace
{

const char16_t* const BalanceTitles[] = {u"年假\n余额", u"调休\n余额"};

} // namespace

void SheetPainter::paintBalances(QPainter& painter, const SheetScene& scene, const QRect& area,
                                 const QPoint& scroll)
{
    const SheetLayout& layout = scene.layout;
    const int left = layout.balanceX(0) - scroll.x();
    const int originY = L::HeaderHeight - scroll.y();
    // When the whole balance block starts to the right of the area, nothing is drawn.
    if (left > area.right())
        return;
    const Span rows =
        visible(std::max(area.top(), L::HeaderHeight), area.bottom(), originY, L::RowHeight, layout.rows);
    painter.setPen(Qt::black);
    for (int line = rows.first; line < rows.end; ++line) {
        const int y = originY + line * L::RowHeight;
        // Subtotal lines are only shaded: they have no balance texts.
        if (subtotalOn(scene, line)) {
            painter.fillRect(QRect(left, y, L::BalanceColumns * L::BalanceWidth, L::RowHeight),
                             SubtotalColour);
            continue;
        }
        // Without balances the texts are left out, but the grid lines below are still drawn.
        if (!scene.balances)
            continue;
        const int row = rowOn(scene, line);
        const QString texts[] = {scene.balances->annualText(row), scene.balances->bankText(row)};
        for (int c = 0; c < L::BalanceColumns; ++c)
            painter.drawText(QRect(left + c * L::BalanceWidth, y, L::BalanceWidth, L::RowHeight),
                             Qt::AlignCenter, texts[c]);
    }
    painter.setPen(GridColour);
    // Starting at 1 draws only each column's right edge; no line is drawn at left here.
    for (int c = 1; c <= L::BalanceColumns; ++c) {
        const int x = left + c * L::BalanceWidth;
        painter.drawLine(x, L::HeaderHeight, x, originY + layout.rows * L::RowHeight);
    }
}

void SheetPainter::paintBalanceHeader(QPainter& painter, const SheetScene& scene, const QRect& area,
                                      int scrollX)
{
    for (int c = 0; c < L::BalanceColumns; ++c) {
        // Each header box is placed by balanceX() on its own rather than by adding widths to the
        // first column.
        const QRect box(scene.layout.balanceX(c) - scrollX, 0, L::BalanceWidth, L::HeaderHeight);
        if (box.right() < L::NameWidth || box.left() > area.right())
            continue;
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, QString::fromUtf16(BalanceTitles[c]));
        painter.setPen(GridColour);
        painter.drawLine(box.left(), 0, box.left(), L::HeaderHeight);
    }
}

} // namespace vantrel
