/*
 * Finds the database a windowless command works on, opens it only when its schema is current, and
 * prints a command's failure.
 */
#include "app/CommandRun.h"

#include "app/Startup.h"
#include "store/AttendanceDb.h"
#include "store/RecordSet.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>

namespace vantrel
{

bool NamesCommand(const QStringList& arguments, const QString& name)
{
    return arguments.size() > 1 && arguments.at(1) == name;
}

// Without a named file it asks the data folder for the usual database path. The existence check
// then runs on named and found paths alike, so a command never creates a database.
bool FindCommandDatabase(QString* database, QString* error)
{
    const StartupPaths paths = StartupPaths::forThisMachine();
    if (database->isEmpty()) {
        const QString base = FindDataFolder(paths, error);
        // FindDataFolder has already set `error` when it returns an empty folder.
        if (base.isEmpty())
            return false;
        *database = ChooseDatabasePath(paths, base, error);
    }
    if (database->isEmpty() || !QFileInfo(*database).isFile())
        return Fail(error, QStringLiteral("找不到考勤数据库：%1").arg(*database));
    return true;
}

bool OpenCurrentDatabase(DbConnection& connection, const QString& path, const QString& task, QString* error)
{
    if (!connection.connect(path, error))
        return false;
    QSqlQuery version(connection.database());
    // Reads the SQLite user_version; anything below the current schema is refused, while a newer
    // one is accepted.
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        return Fail(error, QStringLiteral("无法读取数据库的版本"));
    if (version.value(0).toInt() < AttendanceSchemaVersion)
        return Fail(error, QStringLiteral("数据库是旧版本，请先用本程序打开一次以完成升级，再%1").arg(task));
    return true;
}

// Always returns 1.
int FailCommand(const QString& heading, const QString& error)
{
    std::fputs(qPrintable(heading + error + u'\n'), stderr);
    return 1;
}

} // namespace vantrel
