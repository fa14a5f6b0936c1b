#pragma once

// Where the parts of the team sheet stand, in content coordinates (before scrolling). The name
// column and the header row are frozen: they keep their place on screen while the rest scrolls.

#include "app/GlobalState.h"

#include <QPoint>
#include <QRect>

namespace vantrel
{

struct SheetLayout {
    static constexpr int NameWidth = 96;
    static constexpr int HeaderHeight = 38;
    static constexpr int DayWidth = 28;
    static constexpr int RowHeight = 22;
    static constexpr int TallyWidth = 34;
    static constexpr int TallyColumns = LegendCount + 1; // one per category, then days with any
    static constexpr int FooterRows = LegendCount;       // one per category

    int rows = 0;
    int days = 0;

    int contentWidth() const { return NameWidth + days * DayWidth + TallyColumns * TallyWidth; }
    int contentHeight() const { return HeaderHeight + (rows + FooterRows) * RowHeight; }
    int dayX(int day) const { return NameWidth + day * DayWidth; }
    int tallyX(int column) const { return dayX(days) + column * TallyWidth; }
    // Rows 0..rows-1 are employees, rows..rows+7 the per-day tallies of categories 1..8.
    int rowY(int row) const { return HeaderHeight + row * RowHeight; }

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
        int row = -1;    // employee row, or footer row for the footer parts
        int column = -1; // day, or tally column
    };
    // What a viewport point shows, with the content scrolled by `scroll`.
    Hit hitTest(const QPoint& point, const QPoint& scroll) const;
};

} // namespace vantrel
