#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace vantrel::platform
{

// Print preview: shows the pages that `paint` draws onto the printer it is given.
class PrintPreview
{
public:
    using PaintPages = std::function<void(QPrinter*)>;
    virtual ~PrintPreview() = default;
    virtual void preview(QWidget* parent, const PaintPages& paint) = 0;

    static PrintPreview& instance();
};

} // namespace vantrel::platform
