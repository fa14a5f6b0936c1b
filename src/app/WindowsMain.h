#pragma once

// The program with its windows: everything main() does past the command line's early answers.

#include <QtGlobal>

namespace vantrel
{

// Creates the application, shows the main window and runs until the program ends; returns the
// program's exit code.
int RunWindowsProgram(int argc, char** argv);

} // namespace vantrel

// The same, under a name the program finds in the windows module (app/WindowsModule.h).
extern "C" Q_DECL_EXPORT int vantrel_run_windows(int argc, char** argv);
