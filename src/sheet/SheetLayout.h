#pragma once

// Where the parts of the team sheet stand, in content coordinates (before scrolling). The name
// column, the header row and the per-day tallies at the bottom (the footer) are frozen: they keep
// their place on screen while the rest scrolls.

#include "app/ProductConstants.h"

#include <QPoint>
#include <QRect>
#include <algorithm>

namespace vantrel
{

struct SheetLayout {
    static constexpr int NameWidth = 96;
    static constexpr int HeaderHeight = 38;
    static constexpr int DayWidth = 26;
    static constexpr int RowHeight = 22;
    static constexpr int TallyWidth = 30;
    static constexpr int TallyColumns = LegendCount + 1; // one per category, then days with any
    static constexpr int FooterRows = LegendCount;       // one per category
    static constexpr int BalanceWidth = 32;              // the title in two lines: 年假 over 余额
    static constexpr int BalanceColumns = 2;             // 年假余额, 调休余额

    int rows = 0;
    int days = 0;
    int viewHeight = 0; // of the viewport the sheet is shown in

    int contentWidth() const { return balanceX(BalanceColumns); }
    int contentHeight() const { return HeaderHeight + (rows + FooterRows) * RowHeight; }
    int dayX(int day) const { return NameWidth + day * DayWidth; }
    int tallyX(int column) const { return dayX(days) + column * TallyWidth; }
    int balanceX(int column) const { return tallyX(TallyColumns) + column * BalanceWidth; }
    // Employee rows; row 0 at the header's foot.
    int rowY(int row) const { return HeaderHeight + row * RowHeight; }
    // The footer's top in the viewport: right below the last employee when all of them fit, else
    // at the viewport's foot (never over the header).
    int footerTop() const
    {
        return std::max(HeaderHeight, std::min(rowY(rows), viewHeight - FooterRows * RowHeight));
    }

    enum class Part {
        None,
        Corner,
        DayHeader,
        TallyHeader,
        Name,
        Day,
        Tally,
        FooterName,
        FooterDay,
        FooterTally
    };
    struct Hit {
        Part part = Part::None;
        int row = -1;    // employee row, or footer row (category - 1) for the footer parts
        int column = -1; // day, or tally column (the balances' after the tallies')
    };
    // What a viewport point shows, with the content scrolled by `scroll`.
    Hit hitTest(const QPoint& point, const QPoint& scroll) const;
};

} // namespace vantrel
