#pragma once

// Opening the program's book on a server: at start-up (a saved address or --server) and from
// 文件 → 连接服务器…, and back to the local file (文件 → 使用本地文件). The book keeps its one
// connection; switching is the book's own operation, which every window follows.

#include "store/ServerAddress.h"

#include <QString>

class QWidget;

namespace vantrel
{

class AttendanceBook;
struct BookTools;
struct DataPlaces;

// Start-up: opens `book` on the server named on the command line or saved in the settings, else on
// the local database file (OpenBookFile). When the server cannot be reached the user is told why
// (over `window`) and offered the local file instead; false, with the reason, when start-up must end.
bool OpenBookAtStartUp(const BookTools& tools, QString* error);

// Switches the book to the server at `address`: the server is tried first on a connection of its
// own (on the worker's thread), so on failure the open book stays open as it was and `error` says
// why in Chinese. On success the book reads everything anew from the server (the live link and
// every window follow it) and the program window's other windows but `keep` are closed.
bool SwitchToServer(const BookTools& tools, const ServerAddress& address, QWidget* keep, QString* error);

// Switches the book from the server back to the local database file (made when missing, checked and
// upgraded as at start-up); when the file cannot be used the server book is opened again and `error`
// says why in Chinese. On success the other windows but `keep` are closed and the daily backup of
// the file is taken.
bool SwitchToLocalFile(const BookTools& tools, QWidget* keep, QString* error);

} // namespace vantrel
