#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace vantrel::platform
{

// Print preview and printing: shows the pages that `paint` draws onto the printer it is given, or
// asks for a printer (the print dialog) and prints them there.
class PrintPreview
{
public:
    using PaintPages = std::function<void(QPrinter*)>;
    virtual ~PrintPreview() = default;
    virtual void preview(QWidget* parent, const PaintPages& paint) = 0;
    // False when the print dialog was cancelled (nothing is printed then).
    virtual bool print(QWidget* parent, const PaintPages& paint) = 0;

    static PrintPreview& instance();
};

} // namespace vantrel::platform
