#pragma once

// `vantrel export ...`: an export without a window, for payroll scripts.

#include <QStringList>
#include <functional>
#include <memory>

class QCoreApplication;

namespace vantrel
{

struct PeriodExport;

// What a PDF export needs beyond the core library, which draws nothing: an application object that
// knows fonts (a QGuiApplication on no display) and the PDF writer (export/PdfExport). The program
// hands them in (app/PdfCommand); where the drawing is a module, it is loaded only when a PDF is
// asked for. Each returns null or false, with the reason, when it cannot be had.
struct PdfDrawing {
    std::function<std::unique_ptr<QCoreApplication>(QString* error)> application;
    std::function<bool(const PeriodExport& period, const QString& path, QString* error)> write;
};

// Whether the arguments (the first names the program) ask for the export command.
bool IsExportCommand(const QStringList& arguments);

// Runs the export command: prints a one-line summary and returns 0, or prints what is wrong and
// returns non-zero, leaving no file behind. Needs no display.
int RunExportCommand(const QStringList& arguments, const PdfDrawing& pdf);

} // namespace vantrel
