#include "app/CommandLine.h"
#include "app/EmployeesCommand.h"
#include "app/ExportCommand.h"

#ifdef VANTREL_WINDOWS_MODULE
#include "app/WindowsModule.h"

#include <cstdio>
#else
#include "app/WindowsMain.h"
#endif

namespace
{

int runWindows(int argc, char** argv)
{
#ifdef VANTREL_WINDOWS_MODULE
    int status = 1;
    QString error;
    if (!vantrel::RunWindowsModule(QStringLiteral(VANTREL_WINDOWS_MODULE), argc, argv, &status, &error))
        std::fputs(qPrintable(error + u'\n'), stderr);
    return status;
#else
    return vantrel::RunWindowsProgram(argc, argv);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    // Help, version and the export and employees commands need no display and no window library. Anything
    // else is read again once Qt has taken its own options.
    const QStringList arguments = vantrel::ArgumentsOf(argc, argv);
    if (vantrel::IsExportCommand(arguments))
        return vantrel::RunExportCommand(arguments);
    if (vantrel::IsEmployeesCommand(arguments))
        return vantrel::RunEmployeesCommand(arguments);
    const vantrel::CommandLine early = vantrel::ParseCommandLine(arguments);
    if (early.action == vantrel::CommandLine::Action::ShowText)
        return vantrel::PrintCommandLineText(early);
    return runWindows(argc, argv);
}
