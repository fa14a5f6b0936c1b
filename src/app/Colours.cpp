#include "app/Colours.h"

#include "app/Controls.h"

#include <QPalette>
#include <QWidget>

namespace vantrel
{

QColor ColorOf(Colorref colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

Colorref ColorrefOf(const QColor& colour)
{
    return Colorref(colour.red()) | (Colorref(colour.green()) << 8) | (Colorref(colour.blue()) << 16);
}

void SetBackgroundColour(QWidget* widget, Colorref colour)
{
    if (auto* cell = qobject_cast<DayCell*>(widget)) {
        cell->setBackground(colour);
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ColorOf(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

Colorref BackgroundColour(const QWidget* widget)
{
    if (const auto* cell = qobject_cast<const DayCell*>(widget))
        return cell->background();
    return ColorrefOf(widget->palette().color(QPalette::Window));
}

} // namespace vantrel
