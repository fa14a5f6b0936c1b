#pragma once

namespace vantrel
{

class BackupWorker;
class MainWindow;

// Wires 文件 → 立即备份…, 从备份恢复… and 退出, and starts the run's check of the file with the
// backup of the day after it (on the backup thread; the window does not wait for them).
void AttachFileMenu(MainWindow& window);
// Wires 帮助 → 使用帮助 (the help page the welcome panel opens) and 关于.
void AttachHelpMenu(MainWindow& window);

// The thread the window's backups, checks and restores run on (made by AttachFileMenu).
BackupWorker& BackupWorkerOf(MainWindow& window);

// Starts the backup of the day of the local database file (none for a book on a server).
// `fileChecked`: the file was checked whole just before, so the backup need not check it again.
void StartDailyBackup(MainWindow& window, bool fileChecked = false);

// Copies the database into the backup folder now, with a busy indicator, and tells the user the
// new file's name or why there is none.
void BackupNow(MainWindow& window);

// To be called when SQLite reports the database damaged during use: the file is checked on the
// backup thread and, when the check confirms it, handled as a damaged file (set aside, the newest
// good backup offered).
void ReportDatabaseDamage(MainWindow& window);

} // namespace vantrel
