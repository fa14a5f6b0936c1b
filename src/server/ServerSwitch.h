#pragma once

// Opening the program's book on a server: at start-up (a saved address or --server) and from
// 文件 → 连接服务器…, and back to the local file (文件 → 使用本地文件). The program keeps its one connection;
// only its engine changes.

#include "store/ServerAddress.h"

#include <QString>

class QWidget;

namespace vantrel
{

class MainWindow;
struct DataPlaces;

// Start-up: opens the server named on the command line or saved in the settings, else the local
// database file (MainWindow::openDatabase). When the server cannot be reached the user is told
// why and offered the local file instead; false, with the reason, when start-up must end.
bool OpenBookAtStartUp(MainWindow& window, const DataPlaces& places, QString* error);

// Switches the program's connection to the server at `address`: the server is tried first on a
// connection of its own (off the window's thread), so on failure the open book stays open as it
// was and `error` says why in Chinese. On success the other windows but `keep` are closed,
// everything is read anew from the server and the live link is started.
bool SwitchToServer(MainWindow& window, const ServerAddress& address, QWidget* keep, QString* error);

// Switches the program's connection from the server back to the local database file, as
// SwitchToServer does the other way: the file is checked first, and on failure the server book
// stays open and `error` says why in Chinese. On success the daily backup of the file is taken.
bool SwitchToLocalFile(MainWindow& window, QWidget* keep, QString* error);

} // namespace vantrel
