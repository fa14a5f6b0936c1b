#pragma once

// `vantrel import-punches FILE [--apply] [--database FILE]`: a time clock's or attendance app's
// punch file read into the book without a window.

#include <QStringList>

namespace vantrel
{

// Whether the arguments (the first names the program) ask for the punch import.
bool IsPunchCommand(const QStringList& arguments);

// Runs it: prints the import's summary (and, with --apply, stores it) and returns 0, or prints
// what is wrong and returns non-zero with nothing stored. Needs no display.
int RunPunchCommand(const QStringList& arguments);

} // namespace vantrel
