#include "roster/RosterWindow.h"

namespace vantrel {

void AttachRosterEditor(MainWindow&) {}

} // namespace vantrel
