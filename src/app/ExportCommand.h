#pragma once

// `vantrel export ...`: an export without a window, for payroll scripts.

#include <QStringList>

namespace vantrel
{

// Whether the arguments (the first names the program) ask for the export command.
bool IsExportCommand(const QStringList& arguments);

// Runs the export command: prints a one-line summary and returns 0, or prints what is wrong and
// returns non-zero, leaving no file behind. Needs no display.
int RunExportCommand(const QStringList& arguments);

} // namespace vantrel
