/*
 * Wires the schema upgrade into opening a book. UpgradeWhenOpened returns a check that the book's
 * connection runs when it opens the file: the check upgrades the file through
 * UpgradeOpenAttendanceDb, then queues a notice for the window. OpenBookFile first creates a
 * missing file seeded with holidays, then opens the book with that check. It turns any failure
 * into user text and, when asked, the kind of fault.
 */
#include "app/DatabaseUpgrade.h"

#include "holidays/BuiltInHolidays.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "store/AttendanceDb.h"
#include "store/RecordSet.h"
#include "store/SchemaSteps.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vantrel
{
namespace
{

// Builds the notice from the report. When records changed, it adds a merge paragraph with the
// count of merged days and the backup path. When the file is read-only, it adds a paragraph
// followed by the store's own wording of that fault. Either, both or neither may appear; an empty
// result means there is nothing to tell.
QString upgradeNotice(const SchemaUpgradeReport& report)
{
    QStringList lines;
    if (report.changedRecords())
        lines << QStringLiteral("数据库已升级：有 %1 天同一员工存了不止一条考勤记录，现已合并为每天一条"
                                "（保留日历上显示的那一条，各条的备注合在一起）。")
                     .arg(report.mergedDays)
              << QStringLiteral("升级前的数据库已备份在：%1").arg(report.backupPath);
    if (report.readOnly != StoreFault::None)
        lines << QStringLiteral("数据库以只读方式打开：可以查看记录，但不能修改。")
              << StoreFaultText(report.readOnly, QString());
    return lines.join(u'\n');
}

// Tells the user, once `window` shows, what the upgrade did that they should know.
void queueNotice(QWidget* window, const SchemaUpgradeReport& report)
{
    const QString notice = upgradeNotice(report);
    // A zero-delay single shot with `window` as its context runs after the current pass of the
    // event loop, so the box shows over the window once it is up. Qt drops the call if the window
    // is destroyed first.
    if (!notice.isEmpty())
        QTimer::singleShot(0, window, [window, notice] { platform::showNotice(window, notice); });
}

} // namespace

// Plain concatenation, so `dataFolder` must already end with a separator: "D:/data/" gives
// "D:/data/备份/", but "D:/data" would give "D:/data备份/".
QString BackupFolder(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("备份/");
}

DbConnection::FileCheck UpgradeWhenOpened(QWidget* window, const QString& path, const QString& dataFolder)
{
    // Watched rather than held raw, since the returned check runs later, each time the book opens
    // the file, possibly after the window is gone; a null pointer then skips the notice.
    const QPointer<QWidget> shownOver(window);
    const QString backupFolder = BackupFolder(dataFolder);
    // Everything is captured by value, so the check stays usable after this call returns. The
    // current time is read when the check runs, not when it is made.
    return [shownOver, path, backupFolder](QSqlDatabase db, StoreAccess access, int version,
                                           StoreFailure* failed) {
        SchemaUpgradeReport report;
        // On failure the upgrade has filled `failed`, and false makes the book's open fail; no
        // notice is queued.
        if (!UpgradeOpenAttendanceDb(db, path, access, version, backupFolder,
                                     platform::Clock::currentDateTime(), &report, failed))
            return false;
        if (shownOver)
            queueNotice(shownOver, report);
        return true;
    };
}

// The file is created only when it does not exist; an existing file goes straight to the open and
// its upgrade check.
bool OpenBookFile(AttendanceBook& book, QWidget* window, const QString& path, const QString& dataFolder,
                  QString* error, StoreFault* fault)
{
    // A new book starts with the public holidays of this year and the next.
    if (!QFileInfo::exists(path) &&
        !CreateDatabaseIfMissing(path, NewBookHolidays(platform::Clock::currentDate().year()), error))
        return false;
    StoreFailure failure;
    // The check runs inside openFile, so upgrade failures arrive through `failure` like any other
    // open failure.
    if (book.openFile(path, UpgradeWhenOpened(window, path, dataFolder), &failure))
        return true;
    if (fault)
        *fault = failure.fault;
    // The user text is built from the whole failure, while `fault` receives only its kind, for
    // callers that branch on it.
    return Fail(error, StoreFaultText(failure));
}

} // namespace vantrel
