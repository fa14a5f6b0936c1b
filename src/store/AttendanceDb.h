#pragma once

#include "store/StoreError.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace vantrel
{

struct Holiday;

class DbConnection;
class RecordSet;

// The attendance database: tables `who` (one record per employee and day), `namess` (the roster
// text), `colorset` (the eight legend categories), `passset` (the administrator credential) and
// `otherss` (the welcome panel settings); from version 3 also `holidays` and `options`, from
// version 5 on SQLite `who_counts`, from version 6 `employees` (SchemaSteps.h; a new book's first
// employee comes from its roster text at the first load), from version 7 `punches` and
// `punch_marks`, from version 8 `leave_kinds` and the kind and half-day columns of `who`, from
// version 9 the statutory flag of `holidays`, from version 10 `accounts`, from version 11
// `history`, from version 12 `leave_versions` and `leave_totals`. A file's PRAGMA user_version is
// the version of its schema.
constexpr int AttendanceSchemaVersion = 12;

// The file name of the database: 数据库_Vantrel.db.
QString AttendanceDbFileName();

// The welcome text of a new database, also the panel's built-in caption.
QString DefaultWelcomeText();

// Creates the database with its tables and initial rows when no file exists at `path`
// (all in one transaction, the file readable and writable by its owner only). An existing
// file is used unchanged, but it must be a database of this schema or an older one: otherwise, as
// on any failure, the result is false with the fault and SQLite's words. A new database has the
// current schema.
bool CreateDatabaseIfMissing(const QString& path, StoreFailure* failure);
// The same, with the failure as a sentence for the user (StoreFaultText).
bool CreateDatabaseIfMissing(const QString& path, QString* error);
// The same for the program's own new book: `holidays` (NewBookHolidays) go into its holiday table
// in the same transaction.
bool CreateDatabaseIfMissing(const QString& path, const QList<Holiday>& holidays, QString* error);

// Connects the program's connection to the file (read-only when the file or its folder cannot be
// written: DbConnection::access()) and binds the record set to it.
bool ConnectAttendanceDb(DbConnection& connection, RecordSet& records, const QString& path,
                         StoreFailure* failure);
bool ConnectAttendanceDb(DbConnection& connection, RecordSet& records, const QString& path, QString* error);

// On an empty database of either engine, inside the caller's transaction: the tables of the
// current schema and its version (StoreEngine.h), and the rows a new attendance book starts with.
bool CreateCurrentSchema(QSqlDatabase db, QSqlError* error);
bool InsertInitialRows(QSqlDatabase db, QSqlError* error);

// Whether the database holds the tables and fields of an attendance book (NotADatabase if not).
bool CheckAttendanceTables(QSqlDatabase db, StoreFailure* failure);

} // namespace vantrel
