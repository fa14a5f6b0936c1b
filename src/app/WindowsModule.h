#pragma once

// The windows as a module the program loads for its window path, so that the command line's other
// paths (the export, help, version) never map Qt Gui or the window libraries; and the drawing as a
// module of its own, which a PDF export loads.

#include "app/ExportCommand.h"

#include <QString>

namespace vantrel
{

// The folder of the running program, its links resolved; found without an application object.
// Empty when it cannot be told.
QString RunningProgramFolder(const char* argv0);

// Loads the module at `relativePath` from the program's folder and runs the program's windows in
// it (app/WindowsMain.h); their exit code goes into `status`. False, with the reason in `error`,
// when the module is missing or cannot be loaded.
bool RunWindowsModule(const QString& relativePath, int argc, char** argv, int* status, QString* error);

// The export command's PDF drawing (app/PdfCommand.h) from the drawing module at `relativePath`,
// loaded at the first call of either function.
PdfDrawing ModulePdfDrawing(const QString& relativePath, const char* argv0);

} // namespace vantrel
