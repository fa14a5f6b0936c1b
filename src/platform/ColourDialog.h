#pragma once

#include <QColor>
#include <optional>

class QWidget;

namespace vantrel::platform
{

// The colour dialog: gives the colour chosen, or nothing when it was cancelled.
class ColourDialog
{
public:
    virtual ~ColourDialog() = default;
    virtual std::optional<QColor> choose(QWidget* parent, const QColor& initial) = 0;

    static ColourDialog& instance();
};

} // namespace vantrel::platform
