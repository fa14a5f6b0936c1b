#include "backup/RestoreFlow.h"

#include "history/HistoryCarry.h"

#include "app/Startup.h"
#include "backup/BackupFolder.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
#include "backup/BookTools.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "store/BackupCopy.h"
#include "store/FileIdentity.h"

#include <QFileInfo>
#include <QWidget>

namespace vantrel
{
namespace
{

const QString TimeShown = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Copies `source` over the database file, with the book's connection closed; the old file
// stays in place until the copy is complete. The copy goes to the real file: a symbolic link
// naming it stays a link.
bool replaceDatabase(const BookTools& tools, const QString& source, QString* error)
{
    // The restored book keeps the history of the book it replaces.
    const HistoryActor actor = tools.book.historyActor();
    tools.book.close();
    const QString target = tools.places.databasePath;
    RemoveJournalFiles(target);
    bool copied = false;
    const QString resolved = ResolvedPath(target);
    tools.worker.runAndWait(&tools.window, QStringLiteral("正在恢复，请稍候…"),
                            [&] { copied = RestoreKeepingHistory(source, resolved, actor, error); });
    return copied;
}

// Opens the book again on the database file; false, with the reason, when it cannot be used.
bool reopenBook(const BookTools& tools, QString* error)
{
    StoreFailure failure;
    if (tools.book.reopen(&failure))
        return true;
    return Fail(error, StoreFaultText(failure));
}

// Backs up the current state before a restore. Nothing is let go here: the chosen backup must
// stay until it has been copied. A damaged current file is set aside instead (it must not go
// into the backups); `note` then says where it went.
bool backUpCurrentState(const BookTools& tools, const BackupEntry& chosen, QString* note)
{
    const QString source = tools.places.databasePath;
    const QString folder = BackupFolderOf(tools.places.dataFolder);
    const QDateTime now = platform::Clock::currentDateTime();
    QString chosenFault;
    BackupOutcome current;
    tools.worker.runAndWait(&tools.window, QStringLiteral("正在检查备份并备份当前数据，请稍候…"), [&] {
        if (QuickCheck(chosen.path, &chosenFault))
            current = TakeBackup(source, folder, now, Pruning::KeepAll);
    });
    if (!chosenFault.isEmpty()) {
        platform::showNotice(&tools.window,
                             QStringLiteral("所选备份未通过检查，没有恢复：\n%1").arg(chosenFault));
        return false;
    }
    if (current.kind == BackupOutcome::Done) {
        *note = QStringLiteral("恢复前的数据已备份为 %1").arg(QFileInfo(current.path).fileName());
        return true;
    }
    if (current.kind == BackupOutcome::Damaged) {
        tools.book.close();
        QString error;
        const QString aside = SetDamagedFileAside(source, now, &error);
        if (!aside.isEmpty()) {
            *note = QStringLiteral("原数据库文件已损坏，已另存为 %1").arg(aside);
            return true;
        }
        reopenBook(tools, nullptr);
        current.error = error;
    }
    platform::showNotice(&tools.window,
                         QStringLiteral("无法先备份当前数据，没有恢复：\n%1").arg(current.error));
    return false;
}

void endProgram(const BookTools& tools, const QString& text)
{
    platform::showNotice(&tools.window, text);
    tools.window.close();
}

} // namespace

void CloseOwnedWindows(QWidget& owner, QWidget* keep)
{
    const auto children = owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() && child != keep && child->isVisible())
            child->close();
    }
}

bool RestoreBackup(const BookTools& tools, const BackupEntry& backup, QWidget* keep)
{
    QString note;
    if (!backUpCurrentState(tools, backup, &note))
        return false;
    CloseOwnedWindows(tools.window, keep);
    QString error;
    const bool replaced = replaceDatabase(tools, backup.path, &error);
    if (!replaced && !QFileInfo::exists(tools.places.databasePath)) {
        endProgram(tools, QStringLiteral("恢复失败：%1\n%2\n程序将关闭。").arg(error, note));
        return false;
    }
    // Every window follows the book as it reads the file anew.
    QString openError;
    if (!reopenBook(tools, &openError)) {
        endProgram(tools, QStringLiteral("无法打开数据库：\n%1\n%2\n程序将关闭。").arg(openError, note));
        return false;
    }
    if (!replaced) {
        platform::showNotice(&tools.window, QStringLiteral("恢复失败，当前数据未改变：\n%1").arg(error));
        return false;
    }
    platform::showNotice(
        &tools.window,
        QStringLiteral("已从 %1 的备份恢复。\n%2").arg(backup.taken.toString(TimeShown), note));
    return true;
}

void HandleDamagedDatabase(const BookTools& tools, const QString& finding)
{
    if (!tools.book.isOpen())
        return; // already handled
    CloseOwnedWindows(tools.window, nullptr);
    tools.book.close();
    const QString folder = BackupFolderOf(tools.places.dataFolder);
    QString error;
    const QString aside =
        SetDamagedFileAside(tools.places.databasePath, platform::Clock::currentDateTime(), &error);
    if (aside.isEmpty()) {
        endProgram(tools, QStringLiteral("数据库文件已损坏（%1），但无法把它移开：%2\n"
                                         "程序将关闭。请不要再用这个文件记录，备份在 %3")
                              .arg(finding, error, folder));
        return;
    }
    BackupEntry good;
    qint64 records = -1;
    tools.worker.runAndWait(&tools.window, QStringLiteral("数据库文件已损坏，正在查找完好的备份…"), [&] {
        good = NewestGoodBackup(folder);
        if (!good.path.isEmpty())
            records = CountRecords(good.path, nullptr);
    });
    const QString told =
        QStringLiteral("数据库文件已损坏，已另存为：\n%1\n这个文件不会再被写入。").arg(aside);
    if (good.path.isEmpty()) {
        endProgram(tools, told + QStringLiteral("\n没有找到通过检查的备份。程序将关闭。"));
        return;
    }
    const QString offer = QStringLiteral("\n\n最新的完好备份是 %1 的（%2 条记录）。是否用它恢复？")
                              .arg(good.taken.toString(TimeShown))
                              .arg(records);
    if (!platform::askYesNo(&tools.window, told + offer)) {
        endProgram(tools, QStringLiteral("没有恢复。程序将关闭；损坏的文件和所有备份都保留着，"
                                         "备份在 %1")
                              .arg(folder));
        return;
    }
    QString openError;
    if (!replaceDatabase(tools, good.path, &error) || !reopenBook(tools, &openError)) {
        endProgram(tools, QStringLiteral("恢复失败：%1%2\n程序将关闭。").arg(error, openError));
        return;
    }
    platform::showNotice(&tools.window,
                         QStringLiteral("已从 %1 的备份恢复。").arg(good.taken.toString(TimeShown)));
}

} // namespace vantrel
