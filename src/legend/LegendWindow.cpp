#include "legend/LegendWindow.h"

namespace vantrel {

void AttachLegendEditor(MainWindow&) {}

} // namespace vantrel
