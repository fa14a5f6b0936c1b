/*
 * Maps a viewport point to the sheet part under it. The point is first turned into content
 * coordinates: the name column and header do not scroll, and footer points are placed after the
 * employee rows. The result is then divided into day, tally or balance columns and header,
 * employee or footer rows.
 */
#include "sheet/SheetLayout.h"

namespace vantrel
{

SheetLayout::Hit SheetLayout::hitTest(const QPoint& point, const QPoint& scroll) const
{
    Hit hit;
    const bool inHeader = point.y() < HeaderHeight;
    const bool inFooter = !inHeader && point.y() >= footerTop();
    const bool inNames = point.x() < NameWidth;
    // Points in the frozen name column or header ignore the matching scroll offset.
    const int x = inNames ? point.x() : point.x() + scroll.x();
    // The footer's rows follow the employees' in content coordinates.
    const int y =
        inHeader ? point.y() : (inFooter ? point.y() - footerTop() + rowY(rows) : point.y() + scroll.y());
    // A body point below the last employee but above the footer falls in the gap left when all
    // rows fit, and hits nothing.
    if (x < 0 || y < 0 || x >= contentWidth() || y >= contentHeight() ||
        (!inFooter && y >= rowY(rows) && !inHeader))
        return hit;

    int column = -1;
    bool tally = false;
    // Balance columns are numbered after the tally columns. For example, x = balanceX(0) + 40
    // gives column TallyColumns + 1.
    if (x >= balanceX(0)) {
        column = TallyColumns + (x - balanceX(0)) / BalanceWidth;
        tally = true;
    } else if (x >= tallyX(0)) {
        column = (x - tallyX(0)) / TallyWidth;
        tally = true;
    } else if (x >= NameWidth) {
        column = (x - NameWidth) / DayWidth;
    }
    // For example, with rows = 10, a footer point gives y = rowY(10) = 258 or more, so row = (258
    // - 38) / 22 = 10, which becomes footer row 0.
    const int row = y >= HeaderHeight ? (y - HeaderHeight) / RowHeight : -1;
    const bool footer = row >= rows;
    hit.column = column;
    hit.row = footer ? row - rows : row;

    if (row < 0)
        hit.part = inNames ? Part::Corner : (tally ? Part::TallyHeader : Part::DayHeader);
    else if (inNames)
        hit.part = footer ? Part::FooterName : Part::Name;
    else if (tally)
        hit.part = footer ? Part::FooterTally : Part::Tally;
    else
        hit.part = footer ? Part::FooterDay : Part::Day;
    return hit;
}

} // namespace vantrel
