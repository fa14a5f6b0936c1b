#pragma once

#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QString>

class QWidget;

namespace vantrel
{

class AttendanceBook;

// The folder of the copies made before a database is changed: <DataFolder>备份/.
QString BackupFolder(const QString& dataFolder);

// The check the program's book runs on the database file at `path` whenever it opens it: its
// tables are checked and it is brought to the current schema (a copy into BackupFolder first) on
// the book's own connection; then a notice of what the user should know (records merged, or a
// file opened read-only) is queued for `window` once it shows.
DbConnection::FileCheck UpgradeWhenOpened(QWidget* window, const QString& path, const QString& dataFolder);
// Opens `book` on the database file at `path` (made when missing), checked and upgraded by
// UpgradeWhenOpened. False with the reason for the user, and the kind of failure in `fault` when
// given; the book then keeps what was open.
bool OpenBookFile(AttendanceBook& book, QWidget* window, const QString& path, const QString& dataFolder,
                  QString* error, StoreFault* fault = nullptr);

} // namespace vantrel
