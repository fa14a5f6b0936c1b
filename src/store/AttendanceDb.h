#pragma once

#include <QString>

namespace vantrel
{

class DbConnection;
class RecordSet;

// The attendance database: tables `who` (one record per employee and day), `namess` (the roster
// text), `colorset` (the eight legend categories), `passset` (the administrator credential) and
// `otherss` (the welcome panel settings).
constexpr int AttendanceSchemaVersion = 1;

// The file name of the database: 数据库_Vantrel.db.
QString AttendanceDbFileName();

// The welcome text of a new database, also the panel's built-in caption.
QString DefaultWelcomeText();

// Creates the database with its tables and initial rows when no file exists at `path`
// (all in one transaction, the file readable and writable by its owner only). An existing
// file is used unchanged, but it must be a database of this schema: otherwise, as on any
// failure, the result is false and `error` says why.
bool CreateDatabaseIfMissing(const QString& path, QString* error);

// Connects the program's connection to the file and binds the record set to it.
bool ConnectAttendanceDb(DbConnection& connection, RecordSet& records, const QString& path, QString* error);

} // namespace vantrel
