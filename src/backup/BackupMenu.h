#pragma once

namespace vantrel
{

class MainWindow;
struct BookTools;

// Wires 文件 → 立即备份…, 从备份恢复… and 退出, and starts the run's check of the file with the
// backup of the day after it (on the backup thread; the window does not wait for them).
void AttachFileMenu(MainWindow& window);
// Wires 帮助 → 使用帮助 (the help page the welcome panel opens) and 关于.
void AttachHelpMenu(MainWindow& window);

// Starts the backup of the day of the local database file (none for a book on a server).
// `fileChecked`: the file was checked whole just before, so the backup need not check it again.
void StartDailyBackup(const BookTools& tools, bool fileChecked = false);

// Copies the database into the backup folder now, with a busy indicator, and tells the user the
// new file's name or why there is none.
void BackupNow(const BookTools& tools);

// Opens 从备份恢复 (refused, with the reason, for a book on a server).
void OpenRestoreWindow(const BookTools& tools);

// To be called when SQLite reports the database damaged during use: the file is checked on the
// backup thread and, when the check confirms it, handled as a damaged file (set aside, the newest
// good backup offered).
void ReportDatabaseDamage(const BookTools& tools);

} // namespace vantrel
