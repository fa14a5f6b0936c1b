/*
 * Wires the File and Help menus of the main window to backups, restore and help, and runs backups
 * and file checks on the BackupWorker's thread. Each action the user starts first asks the book
 * whether the role may do it, then refuses a book on a Postgres server; the daily backup and the
 * damage check skip a server book without a word. Work on the thread writes into shared results
 * that the follow-up reads back afterwards, where a damaged finding leads into
 * HandleDamagedDatabase.
 */
#include "backup/BackupMenu.h"

#include "admin/WelcomePanel.h"
#include "app/MainWindow.h"
#include "backup/BackupFolder.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
#include "backup/BookTools.h"
#include "backup/RestoreFlow.h"
#include "backup/RestoreWindow.h"
#include "backup/RunCheck.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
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

// Backups, restores and file checks are made of the database file; a book on a server is backed
// up on the server, by its administrator.
bool isOnServer(const BookTools& tools)
{
    return tools.book.engine() == StoreEngine::Postgres;
}

bool refusedOnServer(const BookTools& tools)
{
    if (!isOnServer(tools))
        return false;
    platform::showNotice(&tools.window,
                         QStringLiteral("考勤记录保存在数据库服务器上，本程序不备份或恢复服务器上的数据库。"
                                        "请由服务器管理员备份；也可以用“文件 → 导出到本地文件…”另存一份。"));
    return true;
}

// The book refuses a backup or a restore to an account whose role may not make it.
bool refusedToRole(const BookTools& tools, Action action)
{
    QString error;
    if (tools.book.allows(action, &error))
        return false;
    platform::showNotice(&tools.window, error);
    return true;
}

// Actions are found by object name under the menu bar; an unknown name gives null, and
// connectAction then wires nothing.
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
void reportDailyBackup(const BookTools& tools, const BackupOutcome& outcome)
{
    if (outcome.kind == BackupOutcome::Damaged)
        HandleDamagedDatabase(tools, outcome.error);
    else if (outcome.kind == BackupOutcome::Failed)
        platform::showNotice(&tools.window, QStringLiteral("今天的自动备份没有完成，当前数据未受影响：\n%1\n"
                                                           "可以用“文件 → 立即备份…”再试。")
                                                .arg(outcome.error));
}

} // namespace

void OpenRestoreWindow(const BookTools& tools)
{
    // The role check comes first, so an account without the right sees the role's refusal, not the
    // server notice.
    if (refusedToRole(tools, Action::Restore) || refusedOnServer(tools))
        return;
    auto* restore = new RestoreWindow(tools);
    restore->show();
}

void StartDailyBackup(const BookTools& tools, bool fileChecked)
{
    if (isOnServer(tools))
        return;
    // The outcome is shared because the work fills it on the worker's thread and the follow-up
    // reads it later from the finished signal; each lambda's copy keeps it alive.
    auto outcome = std::make_shared<BackupOutcome>();
    // The path, folder and time are taken here, before the work starts, so the thread reads only
    // its own copies and never tools.
    const QString source = tools.places.databasePath;
    const QString folder = BackupFolderOf(tools.places.dataFolder);
    const QDateTime now = platform::Clock::currentDateTime();
    tools.worker.run(
        [outcome, source, folder, now, fileChecked] {
            *outcome =
                TakeDailyBackup(source, folder, now, fileChecked ? SourceCheck::Checked : SourceCheck::Check);
        },
        [tools, outcome] { reportDailyBackup(tools, *outcome); });
}

void BackupNow(const BookTools& tools)
{
    if (refusedToRole(tools, Action::Backup) || refusedOnServer(tools))
        return;
    BackupOutcome outcome;
    const QString source = tools.places.databasePath;
    const QString folder = BackupFolderOf(tools.places.dataFolder);
    const QDateTime now = platform::Clock::currentDateTime();
    // runAndWait returns only after the work has finished, so the work may capture outcome and the
    // locals by reference.
    tools.worker.runAndWait(&tools.window, QStringLiteral("正在备份，请稍候…"),
                            [&] { outcome = TakeBackup(source, folder, now); });
    if (outcome.kind == BackupOutcome::Damaged) {
        HandleDamagedDatabase(tools, outcome.error);
        return;
    }
    // TakeBackup never gives Skipped, so any kind but Done here is Failed and is reported with its
    // error.
    if (outcome.kind != BackupOutcome::Done) {
        platform::showNotice(&tools.window,
                             QStringLiteral("备份失败，当前数据未受影响：\n%1").arg(outcome.error));
        return;
    }
    platform::showNotice(&tools.window,
                         QStringLiteral("备份完成：%1\n保存在 %2")
                             .arg(QFileInfo(outcome.path).fileName(), QFileInfo(outcome.path).path()));
}

void ReportDatabaseDamage(const BookTools& tools)
{
    if (isOnServer(tools))
        return;
    auto finding = std::make_shared<QString>();
    auto damaged = std::make_shared<bool>(false);
    const QString path = tools.places.databasePath;
    // damaged is set only when QuickCheck fails, and finding then holds what the check reported.
    tools.worker.run([path, finding, damaged] { *damaged = !QuickCheck(path, finding.get()); },
                     [tools, finding, damaged] {
                         if (*damaged)
                             HandleDamagedDatabase(tools, *finding);
                     });
}

void AttachFileMenu(MainWindow& window)
{
    // Each handler holds its own copy of tools, taken once when the menu is wired.
    const BookTools tools = window.bookTools();
    connectAction(window, QStringLiteral("actionBackupNow"), [tools] { BackupNow(tools); });
    connectAction(window, QStringLiteral("actionRestore"), [tools] { OpenRestoreWindow(tools); });
    // The window is captured by reference; it is also the connection's context, so the handler
    // goes when the window does.
    connectAction(window, QStringLiteral("actionQuit"), [&window] { window.close(); });
    // A book on a server is backed up by the server's keeper, not copied file by file.
    if (tools.book.engine() == StoreEngine::Sqlite)
        StartRunCheck(tools);
}

void AttachHelpMenu(MainWindow& window)
{
    // F1 in the main window opens the help too: at the first steps until the login, then at recording.
    if (QAction* help = actionOf(window, QStringLiteral("actionHelp"))) {
        help->setShortcut(QKeySequence(Qt::Key_F1));
        // With WindowShortcut, F1 works anywhere in the main window, not only while the menu has
        // focus.
        help->setShortcutContext(Qt::WindowShortcut);
    }
    connectAction(window, QStringLiteral("actionHelp"), [&window] {
        // The section is chosen at each press: recording once someone is logged in, the first
        // steps before that.
        OpenHelp(&window, window.session().isLoggedIn() ? HelpSection::Recording : HelpSection::FirstStart);
    });
    connectAction(window, QStringLiteral("actionAbout"), [&window] {
        platform::showNotice(&window, MainWindow::BaseCaption() + QStringLiteral("\n员工考勤记录与统计"),
                             QStringLiteral("关于"));
    });
}

} // namespace vantrel
