#include "app/Startup.h"

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "store/AttendanceDb.h"
#include "store/DateText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vantrel
{
namespace
{

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool folderIsWritable(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

} // namespace

StartupPaths StartupPaths::forThisMachine()
{
#ifdef Q_OS_WIN
    // D:\Quorvik\, else "Program Files\3d\" on the drive that holds Windows.
    const QString windowsDrive =
        TextBefore(qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\WINDOWS")), QStringLiteral(":"));
    return {QCoreApplication::applicationDirPath(), QStringLiteral("D:/"),
            windowsDrive + QStringLiteral(":/Program Files/")};
#else
    return {QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QDir::tempPath()};
#endif
}

QString NoticeText()
{
    return QStringLiteral(
        "本目录为数据保存目录,用户请勿手动修改或删除本目录下任何文件,以免相应的软件运行出错\r\n");
}

QString FindDataFolder(const StartupPaths& paths)
{
    platform::Files& files = platform::Files::instance();
    const QString base = withSlash(paths.dataHome) + QStringLiteral("Quorvik/");
    files.makeFolder(base);
    QString error;
    if (files.writeWhole(base + QStringLiteral("用户注意.txt"), platform::toGbk(NoticeText()), &error))
        return base;
    const QString fallback = withSlash(paths.tempFolder) + QStringLiteral("3d/");
    files.makeFolder(fallback);
    return fallback;
}

QString ChooseDatabasePath(const StartupPaths& paths, const QString& base)
{
    // An existing database is used where it is; a new one goes to the run directory when possible.
    const QString inRunDirectory = QDir(paths.runDirectory).filePath(AttendanceDbFileName());
    const QString inBase = QDir(base).filePath(AttendanceDbFileName());
    if (QFileInfo::exists(inRunDirectory))
        return inRunDirectory;
    if (QFileInfo::exists(inBase) || !folderIsWritable(paths.runDirectory))
        return inBase;
    return inRunDirectory;
}

} // namespace vantrel
