#include "platform/PrintPreview.h"

#include "platform/Service.h"

#include <QPrintDialog>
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

    bool print(QWidget* parent, const PaintPages& paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        paint(&printer);
        return true;
    }
};

} // namespace

PrintPreview& PrintPreview::instance()
{
    static QtPrintPreview real;
    return Replacement<PrintPreview>::current ? *Replacement<PrintPreview>::current : real;
}

} // namespace vantrel::platform
