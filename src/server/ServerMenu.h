#pragma once

namespace vantrel
{

class MainWindow;

// Adds 文件 → 连接服务器… (`actionConnectServer`), which opens the ConnectServerWindow, and
// 使用本地文件 (`actionUseLocalFile`), which goes back from a server book to the local file.
void AttachServerMenu(MainWindow& window);

// Enables the 文件 items that fit the open book: on the local file 立即备份…, 从备份恢复… and
// 迁移到服务器…; on a server 使用本地文件 and 导出到本地文件….
void FitFileMenuToBook(MainWindow& window);

} // namespace vantrel
