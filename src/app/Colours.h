#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

namespace vantrel
{

// Colours as stored: 0x00BBGGRR, red in the low byte.
using Colorref = quint32;
constexpr Colorref White = 0xFFFFFF;

QColor ColorOf(Colorref colour);
Colorref ColorrefOf(const QColor& colour);

// The background colour of a label-like control, as shown and as read back by the lookups
// (a day cell keeps its own; other controls use their palette).
void SetBackgroundColour(QWidget* widget, Colorref colour);
Colorref BackgroundColour(const QWidget* widget);

} // namespace vantrel
