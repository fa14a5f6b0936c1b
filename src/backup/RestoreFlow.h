#pragma once

#include <QString>

class QWidget;

namespace vantrel
{

struct BackupEntry;
struct BookTools;

// Replaces the database with `backup`: the chosen backup is checked and the current state backed
// up first (a damaged current file is set aside instead), then the book lets go of the file, the
// file is replaced and the book opened on it again, which every window follows. `keep` is a window
// left open (the one the restore was started from); every other window of the program's window is
// closed. False, with the user told why, when nothing was replaced.
bool RestoreBackup(const BookTools& tools, const BackupEntry& backup, QWidget* keep = nullptr);

// Handles a database the check found damaged: it is closed and set aside under a new name (never
// written to again), the user is told and offered the newest backup that passes the check. When
// there is none, or the user declines, the program ends and leaves the files as they are.
void HandleDamagedDatabase(const BookTools& tools, const QString& finding);

// Closes the other windows `owner` owns (statistics, editors, menus) but `keep`: they show data
// of a book that is being replaced.
void CloseOwnedWindows(QWidget& owner, QWidget* keep);

} // namespace vantrel
