/*
 * Routes the command line: the export, employees and punch commands run first without any window,
 * then help, version and mistakes are printed, and only what is left reaches the windows. With
 * VANTREL_WINDOWS_MODULE defined, the windows and the PDF drawing come from modules loaded at run
 * time; otherwise both are linked in.
 */
#include "app/CommandLine.h"
#include "app/EmployeesCommand.h"
#include "app/ExportCommand.h"
#include "app/PunchCommand.h"

#ifdef VANTREL_WINDOWS_MODULE
#include "app/WindowsModule.h"

#include <cstdio>
#else
#include "app/PdfCommand.h"
#include "app/WindowsMain.h"
#endif

namespace
{

int runWindows(int argc, char** argv)
{
#ifdef VANTREL_WINDOWS_MODULE
    int status = 1;
    QString error;
    // When the module cannot be loaded, status keeps its 1, so the program exits with 1 after
    // printing the reason.
    if (!vantrel::RunWindowsModule(QStringLiteral(VANTREL_WINDOWS_MODULE), argc, argv, &status, &error))
        std::fputs(qPrintable(error + u'\n'), stderr);
    return status;
#else
    return vantrel::RunWindowsProgram(argc, argv);
#endif
}

vantrel::PdfDrawing pdfDrawing(const char* argv0)
{
#ifdef VANTREL_WINDOWS_MODULE
    return vantrel::ModulePdfDrawing(QStringLiteral(VANTREL_DRAWING_MODULE), argv0);
#else
    Q_UNUSED(argv0);
    return vantrel::LinkedPdfDrawing();
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    // Help, version, mistakes and the export, employees and import-punches commands need no display and no
    // window library. Arguments naming one of Qt's own options are read again once Qt has taken them.
    const QStringList arguments = vantrel::ArgumentsOf(argc, argv);
    if (vantrel::IsExportCommand(arguments))
        return vantrel::RunExportCommand(arguments, pdfDrawing(argc > 0 ? argv[0] : nullptr));
    if (vantrel::IsEmployeesCommand(arguments))
        return vantrel::RunEmployeesCommand(arguments);
    if (vantrel::IsPunchCommand(arguments))
        return vantrel::RunPunchCommand(arguments);
    const vantrel::CommandLine early = vantrel::ParseCommandLine(arguments);
    // A Fail on a command line that names one of Qt's options still goes on to the windows,
    // because Qt takes those options and the arguments are read again afterwards.
    if (early.action == vantrel::CommandLine::Action::ShowText ||
        (early.action == vantrel::CommandLine::Action::Fail && !vantrel::NamesQtOption(arguments)))
        return vantrel::PrintCommandLineText(early);
    return runWindows(argc, argv);
}
