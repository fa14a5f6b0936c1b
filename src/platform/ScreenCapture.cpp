#include "platform/ScreenCapture.h"

#include "platform/Bmp.h"
#include "platform/Service.h"

#include <QPixmap>
#include <QWidget>

namespace vantrel::platform
{
namespace
{

class WidgetGrab final : public ScreenCapture
{
public:
    QImage capture(QWidget* widget) override
    {
        // Rendering the widget gives what it shows; it does not depend on other windows
        // covering it, which keeps saved pictures clean.
        QImage image = widget->grab().toImage();
        // On high-density screens grab() is in device pixels; pictures are in widget pixels.
        if (image.size() != widget->size())
            image = image.scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
};

} // namespace

ScreenCapture& ScreenCapture::instance()
{
    static WidgetGrab real;
    return Replacement<ScreenCapture>::current ? *Replacement<ScreenCapture>::current : real;
}

QByteArray captureBmp24(QWidget* widget)
{
    return encodeBmp24(ScreenCapture::instance().capture(widget));
}

} // namespace vantrel::platform
