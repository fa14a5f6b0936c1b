/*
 * A push button that holds a Colorref and paints it as a framed swatch over its own face. A click
 * runs the colour dialog; setColour only shows a colour, while chooseColour also emits
 * colourChosen.
 */
#include "legend/ColourPicker.h"

#include "platform/ColourDialog.h"

#include <QPainter>

namespace vantrel
{
namespace
{

constexpr int SwatchMargin = 4;

} // namespace

ColourPicker::ColourPicker(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &ColourPicker::openDialog);
}

void ColourPicker::setColour(Colorref colour)
{
    m_colour = colour;
    // The tool tip gives the colour as upper-case hex, for example #FF8080.
    setToolTip(ColorOf(colour).name(QColor::HexRgb).toUpper());
    update();
}

void ColourPicker::chooseColour(Colorref colour)
{
    setColour(colour);
    emit colourChosen(colour);
}

void ColourPicker::openDialog()
{
    // A cancelled dialog gives no value, so the colour stays as it was and nothing is emitted.
    if (const std::optional<QColor> chosen =
            platform::ColourDialog::instance().choose(this, ColorOf(m_colour)))
        chooseColour(ColorrefOf(*chosen));
}

void ColourPicker::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // The swatch is inset 4 pixels on every side.
    const QRect swatch = rect().adjusted(SwatchMargin, SwatchMargin, -SwatchMargin, -SwatchMargin);
    painter.fillRect(swatch, ColorOf(m_colour));
    painter.setPen(palette().color(QPalette::WindowText));
    // The outline rect is one pixel smaller because a one-pixel pen's drawRect reaches one pixel
    // past the right and bottom edges.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace vantrel
