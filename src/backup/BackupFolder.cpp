/*
 * Makes, lists, prunes and checks the backups of the SQLite database kept in a backup folder, and
 * sets a damaged database aside. ListBackups is the one view of the folder the others read:
 * TakeDailyBackup looks in it for a backup of today before TakeBackup copies, PruneBackups hands
 * its times to BackupsToRemove, and NewestGoodBackup walks it newest first. Only files whose names
 * BackupNames can parse count as backups.
 */
#include "backup/BackupFolder.h"

#include "backup/BackupNames.h"
#include "platform/Files.h"
#include "store/BackupCopy.h"
#include "store/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vantrel
{
namespace
{

const QStringList JournalSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm")};

bool makeFolder(const QString& folder, QString* error)
{
    QString reason;
    if (platform::MakeDataFolder(folder, &reason))
        return true;
    if (error)
        *error = QStringLiteral("无法创建备份文件夹 %1：%2").arg(folder, reason);
    return false;
}

// A name in `folder` for a backup taken at `now` that no file has yet.
QString freeBackupPath(const QString& folder, const QDateTime& now)
{
    const QDir dir(folder);
    // Sequence 1 gives the name with no suffix, 2 gives "_2", and so on; the loop ends at the
    // first free name.
    for (int sequence = 1;; ++sequence) {
        const QString path = dir.filePath(BackupFileName(now, sequence));
        if (!QFileInfo::exists(path))
            return path;
    }
}

BackupOutcome failed(BackupOutcome::Kind kind, const QString& error)
{
    BackupOutcome outcome;
    outcome.kind = kind;
    outcome.error = error;
    return outcome;
}

} // namespace

QVector<BackupEntry> ListBackups(const QString& folder)
{
    QVector<BackupEntry> backups;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& file : files) {
        if (const auto taken = BackupTimeOfName(file.fileName()))
            backups.append({file.absoluteFilePath(), *taken, file.size(), IsPreUpgradeName(file.fileName())});
    }
    // Newest first; backups of the same time are ordered by path, descending, so the order does
    // not depend on the folder listing.
    std::sort(backups.begin(), backups.end(), [](const BackupEntry& a, const BackupEntry& b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path > b.path;
    });
    return backups;
}

BackupOutcome TakeBackup(const QString& source, const QString& folder, const QDateTime& now, Pruning pruning,
                         SourceCheck check)
{
    QString error;
    // The check comes before anything is written, so a damaged file never gets a copy or a new
    // folder.
    if (check == SourceCheck::Check && !QuickCheck(source, &error))
        return failed(BackupOutcome::Damaged, error);
    if (!makeFolder(folder, &error))
        return failed(BackupOutcome::Failed, error);
    BackupOutcome outcome;
    outcome.path = freeBackupPath(folder, now);
    if (!MakeBackupCopy(source, outcome.path, &error))
        return failed(BackupOutcome::Failed, error);
    outcome.kind = BackupOutcome::Done;
    // A backup that could not be let go costs room, not data: the new backup stands.
    if (pruning == Pruning::LetOldBackupsGo)
        PruneBackups(folder, now.date(), &outcome.error);
    return outcome;
}

BackupOutcome TakeDailyBackup(const QString& source, const QString& folder, const QDateTime& now,
                              SourceCheck check)
{
    // Done before listing, so an unfinished copy never counts as today's backup.
    RemovePartialCopies(folder);
    const QVector<BackupEntry> backups = ListBackups(folder);
    const bool takenToday = std::any_of(backups.begin(), backups.end(), [&now](const BackupEntry& b) {
        return b.taken.date() == now.date();
    });
    if (takenToday) {
        BackupOutcome skipped;
        skipped.kind = BackupOutcome::Skipped;
        return skipped;
    }
    return TakeBackup(source, folder, now, Pruning::LetOldBackupsGo, check);
}

bool PruneBackups(const QString& folder, const QDate& today, QString* error)
{
    const QVector<BackupEntry> backups = ListBackups(folder);
    QVector<QDateTime> taken;
    for (const BackupEntry& backup : backups)
        taken.append(backup.taken);
    // The list is newest first, so the first pre-upgrade entry is the newest one; end() when there
    // is none.
    const auto newestPreUpgrade = std::find_if(backups.begin(), backups.end(),
                                               [](const BackupEntry& backup) { return backup.preUpgrade; });
    QStringList kept;
    // The indices point into backups, since taken was filled in the same order.
    for (int index : BackupsToRemove(taken, today)) {
        if (backups.begin() + index == newestPreUpgrade)
            continue;
        if (!QFile::remove(backups[index].path))
            kept.append(backups[index].path);
    }
    if (kept.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("无法删除旧备份：%1").arg(kept.join(QStringLiteral("、")));
    return false;
}

BackupEntry NewestGoodBackup(const QString& folder)
{
    // QuickCheck runs on each backup in turn, newest first, until one passes.
    for (const BackupEntry& backup : ListBackups(folder)) {
        if (QuickCheck(backup.path, nullptr))
            return backup;
    }
    return {};
}

QString SetDamagedFileAside(const QString& path, const QDateTime& now, QString* error)
{
    // The file itself goes aside, not a link that names it.
    const QString databasePath = ResolvedPath(path);
    const QString aside = QFileInfo(databasePath).dir().filePath(DamagedFileName(now));
    // An existing file under the aside name stops the move instead of being overwritten; the
    // journal renames after it are not checked.
    if (QFileInfo::exists(aside) || !QFile::rename(databasePath, aside)) {
        if (error)
            *error = QStringLiteral("无法把损坏的文件改名为 %1").arg(aside);
        return {};
    }
    for (const QString& suffix : JournalSuffixes)
        QFile::rename(databasePath + suffix, aside + suffix);
    return aside;
}

void RemoveJournalFiles(const QString& databasePath)
{
    const QString real = ResolvedPath(databasePath);
    for (const QString& suffix : JournalSuffixes)
        QFile::remove(real + suffix);
}

} // namespace vantrel
