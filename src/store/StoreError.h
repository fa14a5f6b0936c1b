#pragma once

// What went wrong with the database file, told apart by SQLite's own result codes so that a good
// file is never called foreign or damaged because its folder is read-only or the disk is full;
// on a PostgreSQL server, by the server's SQLSTATE codes and the connection's state.

#include <QString>

class QSqlError;

namespace vantrel
{

enum class StoreFault {
    None,
    ReadOnlyFolder, // the file's folder cannot be written (SQLite needs its side files there)
    ReadOnlyFile,   // the file itself, or the connection, is read-only
    DiskFull,
    Locked,       // another program or connection holds the file
    Damaged,      // the file is a database of SQLite, but its contents are broken
    NotADatabase, // the file is not a database of this program
    TooNew,       // made by a newer version of the program
    Missing,
    Unreachable,  // the server cannot be reached, or the connection to it was lost
    LoginRefused, // the server refused the user name or password
    Untrusted,    // the server's identity could not be verified (certificate, name, no TLS offered)
    Other,
};

// A failed store operation: the kind of fault and SQLite's (or the system's) own words.
struct StoreFailure {
    StoreFault fault = StoreFault::None;
    QString detail;
};

// The fault behind an error of the SQLite driver, by its native result code, or of the PostgreSQL
// driver, by its SQLSTATE (an error without one comes from the connection itself).
StoreFault ClassifySqlError(const QSqlError& error);

// As ClassifySqlError, with a read-only or cannot-open code refined by looking at the file at
// `path` and its folder: missing file, read-only folder or read-only file.
StoreFault ClassifyFileError(const QSqlError& error, const QString& path);

// Whether the folder that holds `path` can be written (SQLite keeps its side files there).
bool FolderOfFileIsWritable(const QString& path);

// A Chinese sentence for the user: what happened and what to do, worded so that no one deletes a
// good file, followed by the detail.
QString StoreFaultText(StoreFault fault, const QString& detail);
QString StoreFaultText(const StoreFailure& failure);

// The text of a driver error for messages: StoreFaultText for a recognised fault, else the
// driver's own text (a refusal by the database's own rules, for example). A refusal without any
// error is one of a connection that is not open: Unreachable.
QString DescribeSqlError(const QSqlError& error);

// Sets `failure` (when given) and returns false, for "return Failed(failure, fault, why);".
bool Failed(StoreFailure* failure, StoreFault fault, const QString& detail);
bool Failed(StoreFailure* failure, const QSqlError& error);

} // namespace vantrel
