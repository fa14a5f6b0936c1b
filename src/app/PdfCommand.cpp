/*
 * Exposes the PDF drawing through two C-linkage entries, then wraps them in a PdfDrawing whose
 * callables call those entries directly.
 */
#include "app/PdfCommand.h"

#include "export/PdfExport.h"

#include <QGuiApplication>

QCoreApplication* vantrel_pdf_application()
{
    // Static because QGuiApplication keeps references to argc and argv, which must stay valid for
    // its whole life.
    static int argc = 1;
    static char name[] = "vantrel";
    static char* argv[] = {name, nullptr};
    // Set before the application is made, so Qt picks the offscreen platform and needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

bool vantrel_write_pdf_export(const vantrel::PeriodExport* period, const QString* path, QString* error)
{
    return vantrel::WritePdfExport(*period, *path, error);
}

namespace vantrel
{

PdfDrawing LinkedPdfDrawing()
{
    return {[](QString*) { return std::unique_ptr<QCoreApplication>(vantrel_pdf_application()); },
            [](const PeriodExport& period, const QString& path, QString* error) {
                return vantrel_write_pdf_export(&period, &path, error);
            }};
}

} // namespace vantrel
