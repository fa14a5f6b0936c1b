#pragma once

// The steps that bring an attendance database of an older schema to the current one. Each step
// is one transaction that ends by setting the schema's version (StoreEngine.h) to its number:
//   2: one record per employee and day (duplicates merged, unique index who_name_day);
//   3: tables `holidays` and `options` (with the weekend row);
//   4: covering index who_report for the month and report queries;
//   5: the records per employee and status kept by the database (StatusCounts.h);
//   6: table `employees`, one per roster name (EmployeeStore.h);
//   7: tables `punches` and `punch_marks`, what punch imports kept (PunchStore.h);
//   8: kinds of leave and half days: `who` gains `kind`, `pm_info` and `pm_kind` (DayStore.h),
//      table `leave_kinds` with the default kinds (LeaveKindStore.h);
//   9: `holidays` gains `statutory` (HolidayStore.h);
//  10: table `accounts`, the first administrator made from `passset` (admin/AccountStore.h);
//  11: table `history`, the change history (history/HistoryStore.h), beginning with the upgrade;
//  12: tables `leave_versions` and `leave_totals` with their triggers on `who`, the leave balances'
//      kept totals (leave/LeaveTotalsSchema.h).

#include "store/StoreError.h"
#include "store/StoreOpen.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace vantrel
{

// What an upgrade changed.
struct SchemaUpgradeReport {
    int fromVersion = 0;
    int toVersion = 0;
    int mergedDays = 0;     // days of an employee that had more than one record
    int droppedRecords = 0; // records merged into the kept record of their day
    QString backupPath;     // the copy made before the first step; empty when nothing was changed
    // ReadOnlyFolder or ReadOnlyFile when the file cannot be written and was left as it is.
    StoreFault readOnly = StoreFault::None;

    // Whether the user's records changed (merged), so that the user should be told.
    bool changedRecords() const { return droppedRecords > 0; }
};

// Applies step `version` (2..AttendanceSchemaVersion) to `db` inside the caller's transaction;
// the caller sets user_version. The report (when given) counts what the step changed.
bool ApplySchemaStep(QSqlDatabase db, int version, SchemaUpgradeReport* report, QSqlError* error);

// Runs step `version` and records it as the schema's version in one write transaction (which on
// SQLite holds the write lock throughout); nothing of a failed step is kept.
bool RunSchemaStep(QSqlDatabase db, int version, SchemaUpgradeReport* report, StoreFailure* failure);

// Brings the database at `path` to AttendanceSchemaVersion, step by step, once its first schema's
// tables are found complete (CheckAttendanceTables, on the same connection). Before the first step a
// consistent copy of the file is made in `backupFolder` (created when missing), named after the
// file, `now` and the version it had. A database of the current version is left alone; a newer
// one is refused (TooNew), and a file that cannot be written is left as it is. On failure the steps done so
// far stay (each is complete) and nothing of the failed step is kept.
bool UpgradeAttendanceDb(const QString& path, const QString& backupFolder, const QDateTime& now,
                         SchemaUpgradeReport* report, StoreFailure* failure);
// The same on `db`, already open on the file at `path` with `access` and holding schema `version`
// (OpenStoreFile), before anything else has used it.
bool UpgradeOpenAttendanceDb(QSqlDatabase db, const QString& path, StoreAccess access, int version,
                             const QString& backupFolder, const QDateTime& now, SchemaUpgradeReport* report,
                             StoreFailure* failure);

} // namespace vantrel
