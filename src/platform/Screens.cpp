/*
 * Gives windows the usable area of the desktop screen under a point. It falls back to the primary
 * screen, then to an empty rectangle. instance() returns Replacement<Screens>::current when one is
 * set.
 */
#include "platform/Screens.h"

#include "platform/Service.h"

#include <QGuiApplication>
#include <QScreen>

namespace vantrel::platform
{
namespace
{

class DesktopScreens final : public Screens
{
public:
    QRect availableArea(const QPoint& point) override
    {
        QScreen* screen = QGuiApplication::screenAt(point);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }
};

} // namespace

Screens& Screens::instance()
{
    static DesktopScreens real;
    return Replacement<Screens>::current ? *Replacement<Screens>::current : real;
}

} // namespace vantrel::platform
