#include "legend/Legend.h"

namespace vantrel {

void LoadLegend(MainWindow&) {}

} // namespace vantrel
