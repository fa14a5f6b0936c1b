#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

namespace vantrel
{

// One backup file in the backup folder.
struct BackupEntry {
    QString path;
    QDateTime taken;
    qint64 size = 0;
    bool preUpgrade = false; // a copy the schema upgrade kept of the version before
};

// The backups in `folder`, newest first; files that are not backups are left out.
QVector<BackupEntry> ListBackups(const QString& folder);

// What taking a backup came to.
struct BackupOutcome {
    enum Kind { Done, Skipped, Damaged, Failed };
    Kind kind = Failed;
    QString path;  // the new backup (Done)
    QString error; // why it failed, or what the check found (Damaged)
};

enum class Pruning { LetOldBackupsGo, KeepAll };
// `Checked` skips the check of a file checked just before.
enum class SourceCheck { Check, Checked };

// Checks the database at `source` with PRAGMA quick_check and, when it passes, copies it into
// `folder` under the name of `now`, then (unless told to keep all) removes the backups the
// keeping rule lets go. A damaged file is never copied. Runs on any thread (connections of its own).
BackupOutcome TakeBackup(const QString& source, const QString& folder, const QDateTime& now,
                         Pruning pruning = Pruning::LetOldBackupsGo, SourceCheck check = SourceCheck::Check);

// The backup of the day: skipped when the folder already holds a backup taken on `now`'s date.
// Taken once at each start, it first removes the unfinished copies an interrupted run left.
BackupOutcome TakeDailyBackup(const QString& source, const QString& folder, const QDateTime& now,
                              SourceCheck check = SourceCheck::Check);

// Removes the backups the keeping rule lets go, but never the newest copy kept before an upgrade;
// false, with the files left, when one cannot be.
bool PruneBackups(const QString& folder, const QDate& today, QString* error);

// The newest backup in `folder` that passes the check; an empty path when none does.
BackupEntry NewestGoodBackup(const QString& folder);

// Moves a damaged database (with its journal files) aside to DamagedFileName(now) in its own
// folder, so that nothing opens or writes it again. The new path, or empty with the reason.
QString SetDamagedFileAside(const QString& databasePath, const QDateTime& now, QString* error);

// Removes the journal files SQLite keeps beside a closed database ("-wal", "-shm").
void RemoveJournalFiles(const QString& databasePath);

} // namespace vantrel
