#pragma once

namespace vantrel {

class MainWindow;

// Writes missing legend pictures and applies the stored categories to the legend labels.
void LoadLegend(MainWindow& window);

} // namespace vantrel
