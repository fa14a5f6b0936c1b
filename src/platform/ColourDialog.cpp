/*
 * Shows Qt's colour dialog behind ColourDialog::instance, unless
 * Replacement<ColourDialog>::current holds another implementation, which is then returned instead.
 */
#include "platform/ColourDialog.h"

#include "platform/Service.h"

#include <QColorDialog>

namespace vantrel::platform
{
namespace
{

class QtColourDialog final : public ColourDialog
{
public:
    std::optional<QColor> choose(QWidget* parent, const QColor& initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        // QColorDialog::getColor gives an invalid colour when the user cancels, which becomes
        // nullopt here.
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }
};

} // namespace

ColourDialog& ColourDialog::instance()
{
    static QtColourDialog real;
    return Replacement<ColourDialog>::current ? *Replacement<ColourDialog>::current : real;
}

} // namespace vantrel::platform
