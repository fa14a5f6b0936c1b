#pragma once

// How every view draws a day marked by halves: the box is cut along the diagonal from its
// bottom-left to its top-right corner; the morning (上午) fills the upper-left triangle, the
// afternoon (下午) the lower-right one. A kind's mark stands in the corner of its half.

#include <QColor>
#include <QRect>

class QPainter;

namespace vantrel
{

void PaintSplitDay(QPainter& painter, const QRect& box, const QColor& morning, const QColor& afternoon);

// Where the marks of a split day's halves go: the top-left and bottom-right quarters of `box`.
QRect MorningMarkBox(const QRect& box);
QRect AfternoonMarkBox(const QRect& box);

// A readable colour for text on `background`.
QColor TextColourOn(const QColor& background);

} // namespace vantrel
