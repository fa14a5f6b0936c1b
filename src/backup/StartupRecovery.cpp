/*
 * Opens the local database at start-up and turns an unusable file into an offer of the newest good
 * backup. OpenLocalBookAtStartUp checks the header first and then opens the file. A bad header, or
 * an open failing with a Damaged fault, goes to offerBackup. offerBackup finds the backup on the
 * worker, asks the user, sets the damaged file aside, copies the backup over the resolved path on
 * the worker and opens again. Other open failures return with the open's error.
 */
#include "backup/StartupRecovery.h"

#include "app/DatabaseUpgrade.h"
#include "app/Startup.h"
#include "backup/BackupFolder.h"
#include "backup/BackupMenu.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
#include "backup/BookTools.h"
#include "backup/RestoreFlow.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "store/BackupCopy.h"
#include "store/FileCheck.h"
#include "store/FileIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <memory>

namespace vantrel
{
namespace
{

const QString TimeShown = QStringLiteral("yyyy-MM-dd HH:mm:ss");

bool open(const BookTools& tools, QString* error, StoreFault* fault)
{
    return OpenBookFile(tools.book, &tools.window, tools.places.databasePath, tools.places.dataFolder, error,
                        fault);
}

// The newest backup that passes the check, looked for on the backup thread.
BackupEntry findGoodBackup(const BookTools& tools, qint64* records)
{
    // When no backup passes, *records is left as the caller set it.
    BackupEntry good;
    const QString folder = BackupFolderOf(tools.places.dataFolder);
    tools.worker.runAndWait(&tools.window, QStringLiteral("数据库文件无法使用，正在查找完好的备份…"), [&] {
        good = NewestGoodBackup(folder);
        if (!good.path.isEmpty())
            *records = CountRecords(good.path, nullptr);
    });
    return good;
}

// Sets the damaged file aside and copies `backup` to the database's real path.
bool putBackupInPlace(const BookTools& tools, const BackupEntry& backup, QString* aside, QString* error)
{
    *aside = SetDamagedFileAside(tools.places.databasePath, platform::Clock::currentDateTime(), error);
    // An empty name means the file could not be moved aside; nothing is copied and the file stays
    // where it was.
    if (aside->isEmpty())
        return false;
    bool copied = false;
    // The copy goes to the resolved path, so a symbolic link naming the database stays a link.
    const QString target = ResolvedPath(tools.places.databasePath);
    tools.worker.runAndWait(&tools.window, QStringLiteral("正在恢复，请稍候…"),
                            [&] { copied = MakeBackupCopy(backup.path, target, error); });
    return copied;
}

// Offers the newest good backup for a file that cannot be used; true once it is in place and open.
bool offerBackup(const BookTools& tools, const QString& finding, QString* error)
{
    const QString file = QDir::toNativeSeparators(tools.places.databasePath);
    qint64 records = -1;
    const BackupEntry good = findGoodBackup(tools, &records);
    if (good.path.isEmpty())
        return Fail(error, QStringLiteral("%1\n没有找到通过检查的备份，文件保持原样。").arg(finding));
    const QString question = QStringLiteral("数据库文件 %1 无法使用：\n%2\n\n"
                                            "最新的完好备份是 %3 的（%4 条记录）。是否用它恢复？\n"
                                            "损坏的文件会改名另存，不会删除。")
                                 .arg(file, finding, good.taken.toString(TimeShown))
                                 .arg(records);
    if (!platform::askYesNo(&tools.window, question))
        return Fail(error,
                    QStringLiteral("%1\n没有恢复，文件保持原样；备份在 %2")
                        .arg(finding, QDir::toNativeSeparators(BackupFolderOf(tools.places.dataFolder))));
    QString aside;
    QString reason;
    if (!putBackupInPlace(tools, good, &aside, &reason))
        return Fail(error, QStringLiteral("恢复失败：%1").arg(reason));
    if (!open(tools, error, nullptr))
        return false;
    const QString notice = QStringLiteral("已从 %1 的备份恢复。\n损坏的文件已另存为 %2")
                               .arg(good.taken.toString(TimeShown), QDir::toNativeSeparators(aside));
    QWidget* shownOver = &tools.window;
    // The notice is queued on the event loop instead of shown here, so start-up finishes first; it
    // appears over the program's window.
    QTimer::singleShot(0, shownOver, [shownOver, notice] { platform::showNotice(shownOver, notice); });
    return true;
}

} // namespace

bool OpenLocalBookAtStartUp(const BookTools& tools, QString* error)
{
    QString finding;
    if (!CheckDatabaseHeader(tools.places.databasePath, &finding))
        return offerBackup(tools, finding, error);
    StoreFault fault = StoreFault::None;
    if (open(tools, error, &fault))
        return true;
    // Here the finding is the open's own error text, and the same string is the output;
    // offerBackup builds each message from finding before it assigns error.
    if (fault == StoreFault::Damaged)
        return offerBackup(tools, *error, error);
    // Faults other than damage get no backup offer.
    return false;
}

} // namespace vantrel
