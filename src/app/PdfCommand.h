#pragma once

// The drawing the export command's PDF needs (app/ExportCommand), from the drawing library: linked
// into the program where the windows are, or reached through the windows module's entries
// (app/WindowsModule).

#include "app/ExportCommand.h"

#include <QString>
#include <QtGlobal>

// A QGuiApplication on Qt's offscreen platform: fonts without a display. The caller owns it.
extern "C" Q_DECL_EXPORT QCoreApplication* vantrel_pdf_application();
// Writes the period as a PDF (export/PdfExport); false, with the reason, when it fails.
extern "C" Q_DECL_EXPORT bool vantrel_write_pdf_export(const vantrel::PeriodExport* period,
                                                       const QString* path, QString* error);

namespace vantrel
{

// The entries above, called directly.
PdfDrawing LinkedPdfDrawing();

} // namespace vantrel
