/*
 * Brings an attendance database from its stored schema version up to AttendanceSchemaVersion, one
 * numbered step at a time. UpgradeOpenAttendanceDb checks the tables, leaves read-only files and
 * current files as they are, then runs SQLite's quick check, writes a backup copy, and calls
 * RunSchemaStep for each version after the stored one. Each step runs in its own write transaction
 * together with the version number it reaches, so a failed step rolls back and leaves the file at
 * the previous version. ApplySchemaStep maps a version to its changes; the helper functions before
 * it carry out the earlier steps.
 */
#include "store/SchemaSteps.h"

#include "holidays/HolidayStore.h"
#include "admin/AccountStore.h"
#include "history/HistoryStore.h"
#include "leave/LeaveTotalsSchema.h"
#include "legend/LeaveKindStore.h"
#include "platform/Files.h"

#include "store/AttendanceDb.h"
#include "store/BackupCopy.h"
#include "store/DayStore.h"
#include "store/EmployeeStore.h"
#include "store/PunchStore.h"
#include "store/ServerSchema.h"
#include "store/SqlSupport.h"
#include "store/StatusCounts.h"
#include "store/StoreEngine.h"
#include "store/StoreOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVector>

namespace vantrel
{
namespace
{

// Joins the remarks of merged records: the kept record's first.
const QString RemarkSeparator = QStringLiteral("；");

// The values are kept as read from the query and bound back unchanged in the DELETE and UPDATE
// that follow.
struct DayKey {
    QVariant name;
    QVariant date;
};

// The employees' days stored more than once (rows without a name or date never collide).
bool findDuplicateDays(QSqlDatabase db, QVector<DayKey>* days, QSqlError* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!RunSql(
            query,
            QStringLiteral("SELECT myname, mydate FROM who WHERE myname IS NOT NULL AND mydate IS NOT NULL "
                           "GROUP BY myname, mydate HAVING count(*) > 1"),
            {}, error))
        return false;
    // Each pair returned is one name and date held by two or more rows.
    while (query.next())
        days->append({query.value(0), query.value(1)});
    return true;
}

// Keeps the day's last record (the one the calendar showed) with the remarks of all its records.
bool mergeDay(QSqlDatabase db, const DayKey& day, SchemaUpgradeReport* report, QSqlError* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!RunSql(query, QStringLiteral("SELECT id, beizhu FROM who WHERE myname=? AND mydate=? ORDER BY id"),
                {day.name, day.date}, error))
        return false;
    QVariant keptId;
    QVariant keptRemark;
    QStringList droppedRemarks;
    int records = 0;
    // Rows arrive in id order, so the kept record ends up being the one with the highest id, and
    // every earlier record's remark goes to droppedRemarks. For ids 3, 7, 9 with remarks "a", "b",
    // "a" the kept remark is "a", the dropped remarks are "a" and "b", and the merged remark is
    // "a；b".
    while (query.next()) {
        if (records++ > 0)
            droppedRemarks.append(keptRemark.toString());
        keptId = query.value(0);
        keptRemark = query.value(1);
    }
    QStringList remarks{keptRemark.toString()};
    for (const QString& remark : std::as_const(droppedRemarks)) {
        if (!remarks.contains(remark))
            remarks.append(remark);
    }
    // Empty remarks, and NULL ones, which read as empty, add nothing and no stray separator.
    remarks.removeAll(QString());
    const QString joined = remarks.join(RemarkSeparator);
    // The UPDATE runs only when merging changed the kept remark.
    if (joined != keptRemark.toString() &&
        !RunSql(db, QStringLiteral("UPDATE who SET beizhu=? WHERE id=?"), {joined, keptId}, error))
        return false;
    if (!RunSql(db, QStringLiteral("DELETE FROM who WHERE myname=? AND mydate=? AND id<>?"),
                {day.name, day.date, keptId}, error))
        return false;
    if (report) {
        ++report->mergedDays;
        // One record is kept per day, so every record beyond the first counts as dropped.
        report->droppedRecords += records - 1;
    }
    return true;
}

bool stepOneRecordPerDay(QSqlDatabase db, SchemaUpgradeReport* report, QSqlError* error)
{
    QVector<DayKey> days;
    if (!findDuplicateDays(db, &days, error))
        return false;
    for (const DayKey& day : std::as_const(days)) {
        if (!mergeDay(db, day, report, error))
            return false;
    }
    // The unique index can only be built once no name and date occurs twice, so all merges must
    // come first; the old index on the same columns is then dropped.
    return RunSql(db, QStringLiteral("CREATE UNIQUE INDEX who_name_day ON who(myname, mydate)"), {}, error) &&
           RunSql(db, QStringLiteral("DROP INDEX IF EXISTS who_name_date"), {}, error);
}

bool stepHolidaysAndOptions(QSqlDatabase db, QSqlError* error)
{
    const QString text = TextColumnSql(EngineOf(db));
    return RunSql(
               db,
               QStringLiteral("CREATE TABLE holidays (%1, myday %2 NOT NULL UNIQUE, kind INTEGER NOT NULL, "
                              "title %2)")
                   .arg(IdColumnSql(EngineOf(db)), text),
               {}, error) &&
           RunSql(db, QStringLiteral("CREATE TABLE options (name %1 PRIMARY KEY, value %1)").arg(text), {},
                  error) &&
           RunSql(db, QStringLiteral("INSERT INTO options (name, value) VALUES (?, ?)"),
                  {QStringLiteral("weekend"), QStringLiteral("6,7")}, error);
}

bool stepReportIndex(QSqlDatabase db, QSqlError* error)
{
    // PostgreSQL refuses index entries of more than about 2.7 kB, which a long remark would make;
    // its index carries the status only.
    return RunSql(db,
                  EngineOf(db) == StoreEngine::Postgres
                      ? QStringLiteral("CREATE INDEX who_report ON who(myname, mydate) INCLUDE (myinfo)")
                      : QStringLiteral("CREATE INDEX who_report ON who(myname, mydate, myinfo, beizhu)"),
                  {}, error);
}

// A name in the backup folder that no file has yet: <file name>_<date>_<time>_v<version>.db.
QString backupPathFor(const QString& path, const QString& folder, const QDateTime& now, int version)
{
    // The name is the file's base name, the time as yyyyMMdd_HHmmss and the version, for example
    // <name>_<yyyyMMdd>_<HHmmss>_v4.db.
    const QString stem = QStringLiteral("%1_%2_v%3")
                             .arg(QFileInfo(path).completeBaseName(),
                                  now.toString(QStringLiteral("yyyyMMdd_HHmmss")), QString::number(version));
    QString candidate = QDir(folder).filePath(stem + QStringLiteral(".db"));
    // If a backup with that name already exists, "_2", "_3" and so on are added until the name is
    // free.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QDir(folder).filePath(QStringLiteral("%1_%2.db").arg(stem).arg(n));
    return candidate;
}

bool makeBackup(const QString& path, const QString& folder, const QDateTime& now, SchemaUpgradeReport* report,
                StoreFailure* failure)
{
    // report->fromVersion must already be set, since it names the copy.
    const QString target = backupPathFor(path, folder, now, report->fromVersion);
    QString error;
    if (!platform::MakeDataFolder(folder, &error))
        return Failed(failure, StoreFault::Other,
                      QStringLiteral("无法建立备份文件夹 %1：%2").arg(folder, error));
    if (!MakeBackupCopy(path, target, &error))
        return Failed(failure, StoreFault::Other, QStringLiteral("升级前无法备份数据库：%1").arg(error));
    report->backupPath = target;
    return true;
}

bool passesQuickCheck(QSqlDatabase db, StoreFailure* failure)
{
    QSqlQuery check(db);
    // quick_check(5) returns a single "ok" row for a sound file, or up to five lines describing
    // problems, which become the failure text.
    if (!check.exec(QStringLiteral("PRAGMA quick_check(5)")))
        return Failed(failure, check.lastError());
    QStringList problems;
    while (check.next())
        problems.append(check.value(0).toString());
    if (problems == QStringList{QStringLiteral("ok")})
        return true;
    return Failed(failure, StoreFault::Damaged, problems.join(u'\n'));
}

} // namespace

bool RunSchemaStep(QSqlDatabase db, int version, SchemaUpgradeReport* report, StoreFailure* failure)
{
    QSqlError error;
    // Everything up to CommitWrite, the version number included, is one transaction.
    if (!BeginWrite(db, &error))
        return Failed(failure, error);
    // An upgraded book's history begins with the step that adds it (a new book's is empty).
    if (ApplySchemaStep(db, version, report, &error) &&
        (version != HistorySchemaVersion || RecordUpgrade(db, version, &error)) &&
        WriteSchemaVersion(db, version, &error) && CommitWrite(db, &error))
        return true;
    // Any failure in the chain leaves the file at the version before this step.
    RollbackWrite(db);
    return Failed(failure, error);
}

bool ApplySchemaStep(QSqlDatabase db, int version, SchemaUpgradeReport* report, QSqlError* error)
{
    // The numbered versions are handled in order by UpgradeOpenAttendanceDb; a version with no
    // case, such as 1 or one past the newest, fails with a message naming it.
    switch (version) {
    case 2:
        return stepOneRecordPerDay(db, report, error);
    case 3:
        return stepHolidaysAndOptions(db, error);
    case 4:
        return stepReportIndex(db, error);
    case 5:
        return CreateStatusCounts(db, error);
    case 6:
        return CreateEmployeeTable(db, error);
    case 7:
        return CreatePunchTables(db, error);
    case 8:
        // The notification setup runs only on PostgreSQL; a SQLite book gets just the column and
        // table.
        return AddHalfDayColumns(db, error) && CreateLeaveKindTable(db, error) &&
               (EngineOf(db) != StoreEngine::Postgres || NotifyLeaveKindChanges(db, error));
    case StatutoryHolidaysSchemaStep:
        return AddStatutoryHolidayColumn(db, error);
    case AccountsSchemaVersion:
        return CreateAccountTable(db, error) &&
               (EngineOf(db) != StoreEngine::Postgres || NotifyTableChanges(db, "accounts", "settings", error));
    case HistorySchemaVersion:
        return CreateHistoryTable(db, error);
    case LeaveTotalsSchemaStep:
        return CreateLeaveTotals(db, error);
    default:
        *error =
            QSqlError(QStringLiteral("没有第 %1 版的数据库结构").arg(version), {}, QSqlError::UnknownError);
        return false;
    }
}

bool UpgradeAttendanceDb(const QString& path, const QString& backupFolder, const QDateTime& now,
                         SchemaUpgradeReport* report, StoreFailure* failure)
{
    *report = {};
    ScopedDatabase scoped(path);
    QSqlDatabase db = scoped.db();
    StoreAccess access = StoreAccess::ReadWrite;
    int version = 0;
    return OpenStoreFile(db, path, &access, &version, failure) &&
           UpgradeOpenAttendanceDb(db, path, access, version, backupFolder, now, report, failure);
}

bool UpgradeOpenAttendanceDb(QSqlDatabase db, const QString& path, StoreAccess access, int version,
                             const QString& backupFolder, const QDateTime& now, SchemaUpgradeReport* report,
                             StoreFailure* failure)
{
    *report = {};
    // The expected tables are checked before the version is trusted.
    if (!CheckAttendanceTables(db, failure))
        return false;
    // Files made before versions were counted hold the first schema.
    report->fromVersion = qMax(version, 1);
    report->toVersion = report->fromVersion;
    // A read-only file is read as it is: it cannot be changed, so it cannot be upgraded either.
    if (access == StoreAccess::ReadOnly)
        report->readOnly =
            FolderOfFileIsWritable(path) ? StoreFault::ReadOnlyFile : StoreFault::ReadOnlyFolder;
    // A current file is returned before the quick check and backup, so opening an up-to-date book
    // costs neither.
    if (report->fromVersion == AttendanceSchemaVersion || access == StoreAccess::ReadOnly)
        return true;
    // A damaged file is neither copied as the version before the upgrade nor changed.
    if (!passesQuickCheck(db, failure))
        return false;
    if (!makeBackup(path, backupFolder, now, report, failure))
        return false;
    // With a stored version of 4, steps 5 up to AttendanceSchemaVersion run in turn.
    for (int step = report->fromVersion + 1; step <= AttendanceSchemaVersion; ++step) {
        if (!RunSchemaStep(db, step, report, failure))
            return false;
        // toVersion advances only after a step has committed, so after a failure it names the last
        // version the file actually reached.
        report->toVersion = step;
    }
    return true;
}

} // namespace vantrel
