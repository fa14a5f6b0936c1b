#pragma once

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace vantrel::platform
{

// Print preview and printing: shows the pages that `paint` draws onto the printer it is given, or
// asks for a printer (the print dialog) and prints them there. The real one lives in a module of
// its own (platform/QtPrintPreview), loaded when something is first previewed or printed, so that
// starting the program maps no printing library.
class PrintPreview
{
public:
    using PaintPages = std::function<void(QPagedPaintDevice*)>;
    virtual ~PrintPreview() = default;
    virtual void preview(QWidget* parent, const PaintPages& paint) = 0;
    // False when the print dialog was cancelled (nothing is printed then).
    virtual bool print(QWidget* parent, const PaintPages& paint) = 0;
    // Sets the resolution of a printer that preview() or print() handed to the pages.
    virtual void setPrinterResolution(QPagedPaintDevice* printer, int dotsPerInch) = 0;

    static PrintPreview& instance();
};

} // namespace vantrel::platform
