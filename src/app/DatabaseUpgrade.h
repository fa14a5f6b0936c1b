#pragma once

#include <QString>

class QWidget;

namespace vantrel
{

// The folder of the copies made before a database is changed: <DataFolder>备份/.
QString BackupFolder(const QString& dataFolder);

// Makes the database at `path` when it is missing, else checks its tables; then brings it to the
// current schema before the program connects to it (a copy
// goes into BackupFolder first) and queues, for `window` once it shows, a notice of what the user
// should know: records merged, or a file opened read-only. False with the reason for the user.
bool UpgradeDatabaseAtStartUp(QWidget* window, const QString& path, const QString& dataFolder,
                              QString* error);

} // namespace vantrel
