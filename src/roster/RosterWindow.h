#pragma once

namespace vantrel {

class MainWindow;

// Wires the main window's "编辑名单" button.
void AttachRosterEditor(MainWindow& window);

} // namespace vantrel
