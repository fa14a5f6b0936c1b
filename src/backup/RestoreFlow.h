#pragma once

#include <QString>

class QWidget;

namespace vantrel
{

struct BackupEntry;
class MainWindow;

// Replaces the database with `backup`: the chosen backup is checked and the current state backed
// up first (a damaged current file is set aside instead), then the program's connection is
// closed, the file replaced and every window reloaded. `keep` is a window left open (the one the
// restore was started from); every other window of the main window is closed. False, with the
// user told why, when nothing was replaced.
bool RestoreBackup(MainWindow& window, const BackupEntry& backup, QWidget* keep = nullptr);

// Handles a database the check found damaged: it is closed and set aside under a new name (never
// written to again), the user is told and offered the newest backup that passes the check. When
// there is none, or the user declines, the program ends and leaves the files as they are.
void HandleDamagedDatabase(MainWindow& window, const QString& finding);

// Closes the main window's other windows (statistics, editors, menus) but `keep`: they show data
// of a database that is being replaced.
void CloseOwnedWindows(MainWindow& window, QWidget* keep);

// Reloads what the main window shows from the (new) database: roster, legend, welcome panel and
// the chosen employee's calendar; then tells the other subsystems (MainWindow::databaseReloaded).
void ReloadWindows(MainWindow& window);

} // namespace vantrel
