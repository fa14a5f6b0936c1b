#pragma once

#include <QByteArray>
#include <QImage>

class QWidget;

namespace vantrel::platform
{

// Pictures of widgets as they are shown.
class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;
    // The widget's whole rectangle, frame included, as painted now.
    virtual QImage capture(QWidget* widget) = 0;

    static ScreenCapture& instance();
};

// The widget as shown, as the bytes of a 24-bit BMP file.
QByteArray captureBmp24(QWidget* widget);

} // namespace vantrel::platform
