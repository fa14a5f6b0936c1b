#include "stats/StatsWindow.h"

namespace vantrel
{

void AttachStatistics(MainWindow&) {}

} // namespace vantrel
