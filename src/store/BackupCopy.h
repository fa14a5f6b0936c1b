#pragma once

#include <QString>

namespace vantrel
{

// Copies of the attendance database and checks of a database file. Each function works on a
// connection of its own, so it may run on any thread while the program's connection is in use.

// What a copy is called while it is being written: "<target>.part".
inline const QString PartialCopySuffix = QStringLiteral(".part");
QString PartialCopyName(const QString& target);

// Removes the copies an interrupted run left unfinished in `folder`; how many were removed.
// Call it only while no copy is being written into the folder.
int RemovePartialCopies(const QString& folder);

// Writes a consistent copy of the database at `source` (one read snapshot, VACUUM INTO) to a
// temporary name beside `target` (private to this user from its first byte), then renames it to `target`. A
// file already at `target` is replaced only by a complete copy; on failure nothing is left behind and `error`
// says why.
bool MakeBackupCopy(const QString& source, const QString& target, QString* error);

// Runs PRAGMA quick_check on the file, opened read-only. False, with the first problems found
// (or why the file could not be read), when the file is damaged or not a database.
bool QuickCheck(const QString& path, QString* error);

// The number of attendance records (rows of `who`) in the file, opened read-only; -1, with
// `error`, when they cannot be counted.
qint64 CountRecords(const QString& path, QString* error);

} // namespace vantrel
