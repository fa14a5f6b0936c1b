#include "platform/PrintPreview.h"

#include "platform/Service.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vantrel::platform
{
namespace
{

class QtPrintPreview final : public PrintPreview
{
public:
    void preview(QWidget* parent, const PaintPages& paint) override
    {
        QPrintPreviewDialog dialog(parent);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&paint](QPrinter* printer) { paint(printer); });
        dialog.exec();
    }
};

} // namespace

PrintPreview& PrintPreview::instance()
{
    static QtPrintPreview real;
    return Replacement<PrintPreview>::current ? *Replacement<PrintPreview>::current : real;
}

} // namespace vantrel::platform
