#include "backup/StartupRecovery.h"

#include "app/DatabaseUpgrade.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "backup/BackupFolder.h"
#include "backup/BackupMenu.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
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

bool connect(MainWindow& window, QString* error, StoreFault* fault)
{
    return ConnectDatabaseAtStartUp(&window, window.connection(), window.records(),
                                    window.places().databasePath, window.places().dataFolder, error, fault);
}

// The newest backup that passes the check, looked for on the backup thread.
BackupEntry findGoodBackup(MainWindow& window, qint64* records)
{
    BackupEntry good;
    const QString folder = BackupFolderOf(window.places().dataFolder);
    BackupWorkerOf(window).runAndWait(&window, QStringLiteral("数据库文件无法使用，正在查找完好的备份…"),
                                      [&] {
                                          good = NewestGoodBackup(folder);
                                          if (!good.path.isEmpty())
                                              *records = CountRecords(good.path, nullptr);
                                      });
    return good;
}

// Sets the damaged file aside and copies `backup` to the database's real path.
bool putBackupInPlace(MainWindow& window, const BackupEntry& backup, QString* aside, QString* error)
{
    *aside = SetDamagedFileAside(window.places().databasePath, platform::Clock::currentDateTime(), error);
    if (aside->isEmpty())
        return false;
    bool copied = false;
    const QString target = ResolvedPath(window.places().databasePath);
    BackupWorkerOf(window).runAndWait(&window, QStringLiteral("正在恢复，请稍候…"),
                                      [&] { copied = MakeBackupCopy(backup.path, target, error); });
    return copied;
}

// Offers the newest good backup for a file that cannot be used; true once it is in place and open.
bool offerBackup(MainWindow& window, const QString& finding, QString* error)
{
    const QString file = QDir::toNativeSeparators(window.places().databasePath);
    qint64 records = -1;
    const BackupEntry good = findGoodBackup(window, &records);
    if (good.path.isEmpty())
        return Fail(error, QStringLiteral("%1\n没有找到通过检查的备份，文件保持原样。").arg(finding));
    const QString question = QStringLiteral("数据库文件 %1 无法使用：\n%2\n\n"
                                            "最新的完好备份是 %3 的（%4 条记录）。是否用它恢复？\n"
                                            "损坏的文件会改名另存，不会删除。")
                                 .arg(file, finding, good.taken.toString(TimeShown))
                                 .arg(records);
    if (!platform::askYesNo(&window, question))
        return Fail(error,
                    QStringLiteral("%1\n没有恢复，文件保持原样；备份在 %2")
                        .arg(finding, QDir::toNativeSeparators(BackupFolderOf(window.places().dataFolder))));
    QString aside;
    QString reason;
    if (!putBackupInPlace(window, good, &aside, &reason))
        return Fail(error, QStringLiteral("恢复失败：%1").arg(reason));
    if (!connect(window, error, nullptr))
        return false;
    const QString notice = QStringLiteral("已从 %1 的备份恢复。\n损坏的文件已另存为 %2")
                               .arg(good.taken.toString(TimeShown), QDir::toNativeSeparators(aside));
    QTimer::singleShot(0, &window, [&window, notice] { platform::showNotice(&window, notice); });
    return true;
}

} // namespace

bool OpenLocalBookAtStartUp(MainWindow& window, QString* error)
{
    QString finding;
    if (!CheckDatabaseHeader(window.places().databasePath, &finding))
        return offerBackup(window, finding, error);
    StoreFault fault = StoreFault::None;
    if (connect(window, error, &fault))
        return true;
    if (fault == StoreFault::Damaged)
        return offerBackup(window, *error, error);
    return false;
}

} // namespace vantrel
