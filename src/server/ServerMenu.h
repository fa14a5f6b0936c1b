#pragma once

namespace vantrel
{

class MainWindow;

// Adds 文件 → 连接服务器… (`actionConnectServer`), which opens the ConnectServerWindow.
void AttachServerMenu(MainWindow& window);

} // namespace vantrel
