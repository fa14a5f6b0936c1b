#pragma once

// `vantrel employees export FILE` and `vantrel employees import FILE [--apply]`: the list of
// employees written to or read from a spreadsheet without a window.

#include <QStringList>

namespace vantrel
{

// Whether the arguments (the first names the program) ask for the employees command.
bool IsEmployeesCommand(const QStringList& arguments);

// Runs it: prints what was done (or, for an import without --apply, what would change) and
// returns 0, or prints what is wrong and returns non-zero with nothing stored and no file left
// behind. Needs no display.
int RunEmployeesCommand(const QStringList& arguments);

} // namespace vantrel
