#pragma once

#include "store/StoreError.h"

#include <QString>

class QWidget;

namespace vantrel
{

class DbConnection;
class RecordSet;

// The folder of the copies made before a database is changed: <DataFolder>备份/.
QString BackupFolder(const QString& dataFolder);

// Makes the database at `path` when it is missing, else checks its tables; then brings it to the
// current schema before the program connects to it (a copy goes into BackupFolder first) and
// queues, for `window` once it shows, a notice of what the user should know: records merged, or a
// file opened read-only. False with the reason for the user.
bool UpgradeDatabaseAtStartUp(QWidget* window, const QString& path, const QString& dataFolder,
                              QString* error);
// The same on the program's own connection, which it opens on the file: the file is opened once,
// checked and upgraded, then set up for the program and `records` bound to it.
// `fault`, when given, receives the kind of failure.
bool ConnectDatabaseAtStartUp(QWidget* window, DbConnection& connection, RecordSet& records,
                              const QString& path, const QString& dataFolder, QString* error,
                              StoreFault* fault = nullptr);

} // namespace vantrel
