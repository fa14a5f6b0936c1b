#include "legend/Legend.h"

namespace vantrel {

void LoadLegend(MainWindow&) {}
bool ApplyLegendRows(RecordSet&, const std::array<QLabel*, 8>&, QString*) { return false; }
Colorref ColourOfStatus(const QString&) { return White; }
int StatusOfColour(Colorref) { return 0; }

} // namespace vantrel
