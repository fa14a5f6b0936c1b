#pragma once

#include "app/Colours.h"

class QWidget;

namespace vantrel
{

// The background colour of a label-like control, as shown and as read back by the lookups
// (a day cell keeps its own; other controls use their palette).
void SetBackgroundColour(QWidget* widget, Colorref colour);
Colorref BackgroundColour(const QWidget* widget);

} // namespace vantrel
