/*
 * Sends a background colour to a DayCell's own stored colour, or otherwise to the palette's Window
 * role. BackgroundColour reads it back from the same place.
 */
#include "app/ControlColours.h"

#include "app/Controls.h"

#include <QPalette>
#include <QWidget>

namespace vantrel
{

void SetBackgroundColour(QWidget* widget, Colorref colour)
{
    if (auto* cell = qobject_cast<DayCell*>(widget)) {
        cell->setBackground(colour);
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ColorOf(colour));
    widget->setPalette(palette);
    // Without automatic filling the Window colour set in the palette would not be painted behind
    // the control.
    widget->setAutoFillBackground(true);
}

Colorref BackgroundColour(const QWidget* widget)
{
    if (const auto* cell = qobject_cast<const DayCell*>(widget))
        return cell->background();
    return ColorrefOf(widget->palette().color(QPalette::Window));
}

} // namespace vantrel
