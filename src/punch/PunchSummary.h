#pragma once

// A punch import's plan as lines of text for the user (the command line prints it): the file, the
// dates covered, the new and known punches, the people not matched, the lines not read, and the
// days that would change and those kept as recorded by hand. Widget-free.

#include <QString>

namespace vantrel
{

struct PunchImportPlan;

// One line each, every line ending in a line break.
QString PunchImportSummary(const PunchImportPlan& plan);

// The people not matched and the lines not read, each naming who or which line; empty when the
// plan has neither.
QString PunchImportProblems(const PunchImportPlan& plan);

} // namespace vantrel
