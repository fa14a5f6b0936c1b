#pragma once

// What the team sheet's painting shares across its files: colours, the visible span of rows and
// columns, and the lines of subtotals.

#include "holidays/HolidayCalendar.h"
#include "model/SheetLines.h"
#include "sheet/SheetLayout.h"
#include "sheet/SheetPainter.h"

#include <QColor>
#include <QFont>
#include <algorithm>

namespace vantrel::sheetpaint
{

using L = SheetLayout;

inline const QColor GridColour(0xc8, 0xc8, 0xc8);
inline const QColor HeaderColour(0xf0, 0xf0, 0xf0);
inline const QColor DayOffColour(0xe6, 0xec, 0xf5);
inline const QColor DayOffHeaderColour(0xd2, 0xdc, 0xeb);
inline const QColor DayOffTextColour(0xc0, 0x20, 0x20);
inline const QColor SelectionColour(0x33, 0x66, 0xcc, 0x70);
inline const QColor TodayColour(0xd0, 0x30, 0x30);
inline const QColor RemarkColour(0xd0, 0x30, 0x30);
inline const QColor SubtotalColour(0xfa, 0xf0, 0xc8);
inline constexpr int RemarkMarkSize = 7;

inline const char16_t* const WeekdayNames[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};

// The rows and columns of the scrolling part that `area` shows.
struct Span {
    int first = 0;
    int end = 0; // one past the last
};

inline Span visible(int from, int to, int origin, int step, int count)
{
    Span span;
    span.first = std::clamp((from - origin) / step, 0, count);
    span.end = std::clamp((to - origin) / step + 1, 0, count);
    return span;
}

inline bool dayOff(const SheetScene& scene, int day)
{
    return scene.holidays && scene.holidays->isDayOff(scene.month->dateOf(day));
}

// The month's row on `line`; -1 on a subtotal line.
inline int rowOn(const SheetScene& scene, int line)
{
    return scene.lines ? scene.lines->rowAt(line) : line;
}

inline const SheetSubtotal* subtotalOn(const SheetScene& scene, int line)
{
    return scene.lines ? scene.lines->subtotalAt(line) : nullptr;
}

// The line of the month's row `row`.
inline int lineOfRow(const SheetScene& scene, int row)
{
    return scene.lines ? scene.lines->lineOf(row) : row;
}

inline QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace vantrel::sheetpaint
