#include "backup/RestoreFlow.h"

#include "admin/WelcomePanel.h"
#include "app/MainWindow.h"
#include "backup/BackupFolder.h"
#include "backup/BackupMenu.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
#include "calendar/Selection.h"
#include "legend/Legend.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "roster/EmployeeList.h"
#include "store/BackupCopy.h"
#include "store/FileIdentity.h"

#include <QFileInfo>
#include <QListWidget>

namespace vantrel
{
namespace
{

const QString TimeShown = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Copies `source` over the database file, with the program's connection closed; the old file
// stays in place until the copy is complete. The copy goes to the real file: a symbolic link
// naming it stays a link.
bool replaceDatabase(MainWindow& window, const QString& source, QString* error)
{
    window.closeDatabase();
    RemoveJournalFiles(window.places().databasePath);
    bool copied = false;
    const QString target = ResolvedPath(window.places().databasePath);
    BackupWorkerOf(window).runAndWait(&window, QStringLiteral("正在恢复，请稍候…"),
                                      [&] { copied = MakeBackupCopy(source, target, error); });
    return copied;
}

// Backs up the current state before a restore. Nothing is let go here: the chosen backup must
// stay until it has been copied. A damaged current file is set aside instead (it must not go
// into the backups); `note` then says where it went.
bool backUpCurrentState(MainWindow& window, const BackupEntry& chosen, QString* note)
{
    const QString source = window.places().databasePath;
    const QString folder = BackupFolderOf(window.places().dataFolder);
    const QDateTime now = platform::Clock::currentDateTime();
    QString chosenFault;
    BackupOutcome current;
    BackupWorkerOf(window).runAndWait(&window, QStringLiteral("正在检查备份并备份当前数据，请稍候…"), [&] {
        if (QuickCheck(chosen.path, &chosenFault))
            current = TakeBackup(source, folder, now, Pruning::KeepAll);
    });
    if (!chosenFault.isEmpty()) {
        platform::showNotice(&window, QStringLiteral("所选备份未通过检查，没有恢复：\n%1").arg(chosenFault));
        return false;
    }
    if (current.kind == BackupOutcome::Done) {
        *note = QStringLiteral("恢复前的数据已备份为 %1").arg(QFileInfo(current.path).fileName());
        return true;
    }
    if (current.kind == BackupOutcome::Damaged) {
        window.closeDatabase();
        QString error;
        const QString aside = SetDamagedFileAside(window.places().databasePath, now, &error);
        if (!aside.isEmpty()) {
            *note = QStringLiteral("原数据库文件已损坏，已另存为 %1").arg(aside);
            return true;
        }
        window.openDatabase(nullptr);
        current.error = error;
    }
    platform::showNotice(&window, QStringLiteral("无法先备份当前数据，没有恢复：\n%1").arg(current.error));
    return false;
}

void endProgram(MainWindow& window, const QString& text)
{
    platform::showNotice(&window, text);
    window.close();
}

} // namespace

void CloseOwnedWindows(MainWindow& window, QWidget* keep)
{
    const auto children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() && child != keep && child->isVisible())
            child->close();
    }
}

void ReloadWindows(MainWindow& window)
{
    // The book reads everything anew (databaseReloaded); the list keeps the chosen employee
    // while the new roster holds the name.
    emit window.databaseReloaded();
    SelectEmployee(window);
    LoadWelcomePanel(window);
}

bool RestoreBackup(MainWindow& window, const BackupEntry& backup, QWidget* keep)
{
    QString note;
    if (!backUpCurrentState(window, backup, &note))
        return false;
    CloseOwnedWindows(window, keep);
    QString error;
    const bool replaced = replaceDatabase(window, backup.path, &error);
    if (!replaced && !QFileInfo::exists(window.places().databasePath)) {
        endProgram(window, QStringLiteral("恢复失败：%1\n%2\n程序将关闭。").arg(error, note));
        return false;
    }
    QString openError;
    if (!window.openDatabase(&openError)) {
        endProgram(window, QStringLiteral("无法打开数据库：\n%1\n%2\n程序将关闭。").arg(openError, note));
        return false;
    }
    ReloadWindows(window);
    if (!replaced) {
        platform::showNotice(&window, QStringLiteral("恢复失败，当前数据未改变：\n%1").arg(error));
        return false;
    }
    platform::showNotice(
        &window, QStringLiteral("已从 %1 的备份恢复。\n%2").arg(backup.taken.toString(TimeShown), note));
    return true;
}

void HandleDamagedDatabase(MainWindow& window, const QString& finding)
{
    if (!window.connection().isConnected())
        return; // already handled
    CloseOwnedWindows(window, nullptr);
    window.closeDatabase();
    const QString folder = BackupFolderOf(window.places().dataFolder);
    QString error;
    const QString aside =
        SetDamagedFileAside(window.places().databasePath, platform::Clock::currentDateTime(), &error);
    if (aside.isEmpty()) {
        endProgram(window, QStringLiteral("数据库文件已损坏（%1），但无法把它移开：%2\n"
                                          "程序将关闭。请不要再用这个文件记录，备份在 %3")
                               .arg(finding, error, folder));
        return;
    }
    BackupEntry good;
    qint64 records = -1;
    BackupWorkerOf(window).runAndWait(&window, QStringLiteral("数据库文件已损坏，正在查找完好的备份…"), [&] {
        good = NewestGoodBackup(folder);
        if (!good.path.isEmpty())
            records = CountRecords(good.path, nullptr);
    });
    const QString told =
        QStringLiteral("数据库文件已损坏，已另存为：\n%1\n这个文件不会再被写入。").arg(aside);
    if (good.path.isEmpty()) {
        endProgram(window, told + QStringLiteral("\n没有找到通过检查的备份。程序将关闭。"));
        return;
    }
    const QString offer = QStringLiteral("\n\n最新的完好备份是 %1 的（%2 条记录）。是否用它恢复？")
                              .arg(good.taken.toString(TimeShown))
                              .arg(records);
    if (!platform::askYesNo(&window, told + offer)) {
        endProgram(window, QStringLiteral("没有恢复。程序将关闭；损坏的文件和所有备份都保留着，"
                                          "备份在 %1")
                               .arg(folder));
        return;
    }
    QString openError;
    if (!replaceDatabase(window, good.path, &error) || !window.openDatabase(&openError)) {
        endProgram(window, QStringLiteral("恢复失败：%1%2\n程序将关闭。").arg(error, openError));
        return;
    }
    ReloadWindows(window);
    platform::showNotice(&window, QStringLiteral("已从 %1 的备份恢复。").arg(good.taken.toString(TimeShown)));
}

} // namespace vantrel
