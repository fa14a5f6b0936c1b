#pragma once

namespace vantrel
{

class MainWindow;

// Wires the main window's "统计表" button.
void AttachStatistics(MainWindow& window);

} // namespace vantrel
