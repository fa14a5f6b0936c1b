#pragma once

namespace vantrel {

class MainWindow;

// Wires the main window's login button "登陆(&L)".
void AttachLogin(MainWindow& window);

} // namespace vantrel
