/*
 * Runs print preview and printing on Qt's dialogs. preview() lets the preview dialog call the
 * caller's painter whenever it needs pages. print() paints once into a high-resolution printer,
 * and only after the print dialog is accepted. The exported function returns one object that is
 * kept for the program's life.
 */
#include "platform/QtPrintPreview.h"

#include "platform/PrintPreview.h"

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

    void setPrinterResolution(QPagedPaintDevice* printer, int dotsPerInch) override
    {
        // Both dialogs hand out a QPrinter; any other paged device is left as it is.
        if (auto* shown = dynamic_cast<QPrinter*>(printer))
            shown->setResolution(dotsPerInch);
    }
};

} // namespace
} // namespace vantrel::platform

extern "C" Q_DECL_EXPORT vantrel::platform::PrintPreview* vantrel_print_preview()
{
    static vantrel::platform::QtPrintPreview real;
    return &real;
}
