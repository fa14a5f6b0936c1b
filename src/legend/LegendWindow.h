#pragma once

namespace vantrel {

class MainWindow;

// Wires the presses on the main window's legend labels.
void AttachLegendEditor(MainWindow& window);

} // namespace vantrel
