#pragma once

#include "app/Colours.h"

#include <QPushButton>

namespace vantrel
{

// A button that shows its current colour as a swatch; a click offers the colour dialog, and a
// colour taken there (or given by chooseColour) is reported by colourChosen.
class ColourPicker : public QPushButton
{
    Q_OBJECT
public:
    explicit ColourPicker(QWidget* parent = nullptr);

    Colorref colour() const { return m_colour; }
    // Shows `colour` without reporting it.
    void setColour(Colorref colour);
    // Takes `colour` as the user's choice: shows it and reports it.
    void chooseColour(Colorref colour);

signals:
    void colourChosen(Colorref colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    Colorref m_colour = White;
};

} // namespace vantrel
