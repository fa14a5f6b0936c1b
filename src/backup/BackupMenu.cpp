#include "backup/BackupMenu.h"

#include "admin/WelcomePanel.h"
#include "app/MainWindow.h"
#include "backup/BackupFolder.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
#include "backup/RestoreFlow.h"
#include "backup/RestoreWindow.h"
#include "backup/RunCheck.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "store/BackupCopy.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <memory>

namespace vantrel
{
namespace
{

const QString WorkerName = QStringLiteral("backupWorker");

// Backups, restores and file checks are made of the database file; a book on a server is backed
// up on the server, by its administrator.
bool isOnServer(MainWindow& window)
{
    return window.connection().engine() == StoreEngine::Postgres;
}

bool refusedOnServer(MainWindow& window)
{
    if (!isOnServer(window))
        return false;
    platform::showNotice(&window,
                         QStringLiteral("考勤记录保存在数据库服务器上，本程序不备份或恢复服务器上的数据库。"
                                        "请由服务器管理员备份；也可以用“文件 → 导出到本地文件…”另存一份。"));
    return true;
}

QAction* actionOf(MainWindow& window, const QString& objectName)
{
    return window.menuBar()->findChild<QAction*>(objectName);
}

void connectAction(MainWindow& window, const QString& objectName, std::function<void()> handler)
{
    if (QAction* action = actionOf(window, objectName))
        QObject::connect(action, &QAction::triggered, &window, std::move(handler));
}

// Tells the user about a daily backup that could not be made; a done or skipped one is silent.
void reportDailyBackup(MainWindow& window, const BackupOutcome& outcome)
{
    if (outcome.kind == BackupOutcome::Damaged)
        HandleDamagedDatabase(window, outcome.error);
    else if (outcome.kind == BackupOutcome::Failed)
        platform::showNotice(&window, QStringLiteral("今天的自动备份没有完成，当前数据未受影响：\n%1\n"
                                                     "可以用“文件 → 立即备份…”再试。")
                                          .arg(outcome.error));
}

void openRestoreWindow(MainWindow& window)
{
    if (refusedOnServer(window))
        return;
    auto* restore = new RestoreWindow(window, BackupWorkerOf(window));
    restore->show();
}

} // namespace

BackupWorker& BackupWorkerOf(MainWindow& window)
{
    auto* worker = window.findChild<BackupWorker*>(WorkerName, Qt::FindDirectChildrenOnly);
    return worker ? *worker : *new BackupWorker(&window);
}

void StartDailyBackup(MainWindow& window, bool fileChecked)
{
    if (isOnServer(window))
        return;
    auto outcome = std::make_shared<BackupOutcome>();
    const QString source = window.places().databasePath;
    const QString folder = BackupFolderOf(window.places().dataFolder);
    const QDateTime now = platform::Clock::currentDateTime();
    BackupWorkerOf(window).run(
        [outcome, source, folder, now, fileChecked] {
            *outcome =
                TakeDailyBackup(source, folder, now, fileChecked ? SourceCheck::Checked : SourceCheck::Check);
        },
        [&window, outcome] { reportDailyBackup(window, *outcome); });
}

void BackupNow(MainWindow& window)
{
    if (refusedOnServer(window))
        return;
    BackupOutcome outcome;
    const QString source = window.places().databasePath;
    const QString folder = BackupFolderOf(window.places().dataFolder);
    const QDateTime now = platform::Clock::currentDateTime();
    BackupWorkerOf(window).runAndWait(&window, QStringLiteral("正在备份，请稍候…"),
                                      [&] { outcome = TakeBackup(source, folder, now); });
    if (outcome.kind == BackupOutcome::Damaged) {
        HandleDamagedDatabase(window, outcome.error);
        return;
    }
    if (outcome.kind != BackupOutcome::Done) {
        platform::showNotice(&window, QStringLiteral("备份失败，当前数据未受影响：\n%1").arg(outcome.error));
        return;
    }
    platform::showNotice(&window,
                         QStringLiteral("备份完成：%1\n保存在 %2")
                             .arg(QFileInfo(outcome.path).fileName(), QFileInfo(outcome.path).path()));
}

void ReportDatabaseDamage(MainWindow& window)
{
    if (isOnServer(window))
        return;
    auto finding = std::make_shared<QString>();
    auto damaged = std::make_shared<bool>(false);
    const QString path = window.places().databasePath;
    BackupWorkerOf(window).run([path, finding, damaged] { *damaged = !QuickCheck(path, finding.get()); },
                               [&window, finding, damaged] {
                                   if (*damaged)
                                       HandleDamagedDatabase(window, *finding);
                               });
}

void AttachFileMenu(MainWindow& window)
{
    connectAction(window, QStringLiteral("actionBackupNow"), [&window] { BackupNow(window); });
    connectAction(window, QStringLiteral("actionRestore"), [&window] { openRestoreWindow(window); });
    connectAction(window, QStringLiteral("actionQuit"), [&window] { window.close(); });
    // A book on a server is backed up by the server's keeper, not copied file by file.
    if (window.connection().engine() == StoreEngine::Sqlite)
        StartRunCheck(window);
}

void AttachHelpMenu(MainWindow& window)
{
    connectAction(window, QStringLiteral("actionHelp"), [&window] { OpenHelpPage(window); });
    connectAction(window, QStringLiteral("actionAbout"), [&window] {
        platform::showNotice(&window, MainWindow::BaseCaption() + QStringLiteral("\n员工考勤记录与统计"),
                             QStringLiteral("关于"));
    });
}

} // namespace vantrel
