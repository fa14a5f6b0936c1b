#include "app/CommandRun.h"

#include "app/Startup.h"
#include "store/RecordSet.h"

#include <QFileInfo>
#include <cstdio>

namespace vantrel
{

bool NamesCommand(const QStringList& arguments, const QString& name)
{
    return arguments.size() > 1 && arguments.at(1) == name;
}

bool FindCommandDatabase(QString* database, QString* error)
{
    const StartupPaths paths = StartupPaths::forThisMachine();
    if (database->isEmpty()) {
        const QString base = FindDataFolder(paths, error);
        if (base.isEmpty())
            return false;
        *database = ChooseDatabasePath(paths, base, error);
    }
    if (database->isEmpty() || !QFileInfo(*database).isFile())
        return Fail(error, QStringLiteral("找不到考勤数据库：%1").arg(*database));
    return true;
}

int FailCommand(const QString& heading, const QString& error)
{
    std::fputs(qPrintable(heading + error + u'\n'), stderr);
    return 1;
}

} // namespace vantrel
