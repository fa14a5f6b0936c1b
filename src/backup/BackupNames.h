#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace vantrel
{

// The backup folder inside the data folder (which ends in "/"): <DataFolder>备份/.
QString BackupFolderOf(const QString& dataFolder);

// A backup's file name: the database's name with the time it was taken,
// "数据库_Vantrel_2026-12-13_09-30-00.db"; `sequence` > 1 tells apart backups of the same second
// ("…_09-30-00_2.db").
QString BackupFileName(const QDateTime& taken, int sequence = 1);
// The time in a backup's file name; nothing for a file that is not a backup. The copies the
// schema upgrade keeps of the version before ("数据库_Vantrel_20261213_093000_v1.db", also with
// "_2" before ".db") are backups too.
std::optional<QDateTime> BackupTimeOfName(const QString& fileName);
// Whether the name is one of a copy kept before an upgrade.
bool IsPreUpgradeName(const QString& fileName);

// The name a damaged database is kept aside under, in its own folder:
// "数据库_Vantrel_损坏_2026-12-13_09-30-00.db".
QString DamagedFileName(const QDateTime& found);

// How many of the newest backups are always kept, and for how long one backup of each month is.
constexpr int KeptRecentBackups = 30;
constexpr int MonthlyBackupYears = 2;

// The backups to remove (indices into `taken`): every backup but the 30 newest and, for each
// month of the last two years before `today`, the newest of that month.
QVector<int> BackupsToRemove(const QVector<QDateTime>& taken, const QDate& today);

} // namespace vantrel
