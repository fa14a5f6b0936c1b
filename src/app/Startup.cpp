/*
 * Works out where a run keeps its data. There is a usual base folder under the data home, whose
 * notice file, once found or written, shows the folder can be used, and a fallback base under the
 * temporary folder. LocateData runs the steps in order: FindDataFolder picks the base, the data
 * folder inside it is created, then ChooseDatabasePath picks the database file. Failures come back
 * as messages for the user. The #ifdef in forThisMachine and the windowsPlaces flag it sets carry
 * the differences between Windows and other systems.
 */
#include "app/Startup.h"

#include "app/ProductConstants.h"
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

QString usualBase(const StartupPaths& paths)
{
    return withSlash(paths.dataHome) + QStringLiteral("Quorvik/");
}

QString fallbackBase(const StartupPaths& paths)
{
    return withSlash(paths.tempFolder) + QStringLiteral("3d/");
}

bool folderIsWritable(const QString& folder)
{
    // Opening a temporary file is the test; QTemporaryFile removes it when probe goes out of
    // scope, so nothing is left in the folder.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

} // namespace

StartupPaths StartupPaths::forThisMachine()
{
    StartupPaths paths;
    paths.runDirectory = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    // D:\Quorvik\, else "Program Files\3d\" on the drive that holds Windows.
    const QString windowsDrive =
        TextBefore(qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\WINDOWS")), QStringLiteral(":"));
    paths.dataHome = QStringLiteral("D:/");
    paths.tempFolder = windowsDrive + QStringLiteral(":/Program Files/");
    paths.windowsPlaces = true;
#else
    paths.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    paths.tempFolder = QDir::tempPath();
#endif
    paths.configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return paths;
}

QStringList DataFolderCandidates(const StartupPaths& paths)
{
    return {usualBase(paths) + ProductName + u'/', fallbackBase(paths) + ProductName + u'/'};
}

QString NoticeText()
{
    return QStringLiteral(
        "本目录为数据保存目录,用户请勿手动修改或删除本目录下任何文件,以免相应的软件运行出错\r\n");
}

QByteArray NoticeBytes()
{
    // NoticeText() in GBK, as the file holds it: no converter needs loading to check the file.
    static const QByteArray bytes(
        "\xb1\xbe\xc4\xbf\xc2\xbc\xce\xaa\xca\xfd\xbe\xdd\xb1\xa3\xb4\xe6\xc4\xbf\xc2\xbc\x2c\xd3\xc3\xbb"
        "\xa7\xc7\xeb\xce\xf0\xca\xd6\xb6\xaf\xd0\xde\xb8\xc4\xbb\xf2\xc9\xbe\xb3\xfd\xb1\xbe\xc4\xbf\xc2"
        "\xbc\xcf\xc2\xc8\xce\xba\xce\xce\xc4\xbc\xfe\x2c\xd2\xd4\xc3\xe2\xcf\xe0\xd3\xa6\xb5\xc4\xc8\xed"
        "\xbc\xfe\xd4\xcb\xd0\xd0\xb3\xf6\xb4\xed\x0d\x0a",
        84);
    return bytes;
}

QString FindDataFolder(const StartupPaths& paths, QString* error)
{
    platform::Files& files = platform::Files::instance();
    const QString base = usualBase(paths);
    files.makeFolder(base);
    const QString notice = base + QStringLiteral("用户注意.txt");
    const QByteArray noticeBytes = NoticeBytes();
    // Written only when missing or changed: the write also shows that the folder can be used.
    QString reason;
    if (files.holds(notice, noticeBytes) || files.writeWhole(notice, noticeBytes, &reason))
        return base;
    const QString fallback = fallbackBase(paths);
    // On Windows the fallback is returned without a write check, and `error` is left untouched.
    if (paths.windowsPlaces) {
        files.makeFolder(fallback);
        return fallback;
    }
    // Elsewhere the fallback sits in the shared temporary folder, so it must be made private; when
    // that fails, the message names the usual base along with `reason`.
    if (!files.makePrivateFolder(fallback, &reason)) {
        *error = QStringLiteral("数据文件夹 %1 无法写入，备用文件夹也不能使用：%2")
                     .arg(QDir::toNativeSeparators(base), reason);
        return {};
    }
    return fallback;
}

QString ChooseDatabasePath(const StartupPaths& paths, const QString& base, QString* error)
{
    // A file named on the command line must already be a regular file. It is never created, and a
    // folder of that name is refused as well.
    if (!paths.databaseFile.isEmpty()) {
        if (QFileInfo(paths.databaseFile).isFile())
            return paths.databaseFile;
        *error = QStringLiteral("文件不存在，请检查文件名和路径。");
        return {};
    }
    // An existing database is used where it is.
    const QString inRunDirectory = QDir(paths.runDirectory).filePath(AttendanceDbFileName());
    if (QFileInfo::exists(inRunDirectory))
        return inRunDirectory;
    if (paths.windowsPlaces) {
        const QString inBase = QDir(base).filePath(AttendanceDbFileName());
        // An existing database in the base wins; otherwise the program's folder is used while it
        // is writable. Example: with no database anywhere and a writable run directory, the result
        // is inRunDirectory.
        return QFileInfo::exists(inBase) || !folderIsWritable(paths.runDirectory) ? inBase : inRunDirectory;
    }
    // A new one goes into the usual base; the program's folder only when that cannot be written.
    const QString inUsualBase = usualBase(paths) + AttendanceDbFileName();
    // `base` equals the usual base only when the notice file could be kept there, so a new
    // database goes there. Outside Windows a fallback base never receives one.
    if (QFileInfo::exists(inUsualBase) || base == usualBase(paths))
        return inUsualBase;
    if (folderIsWritable(paths.runDirectory))
        return inRunDirectory;
    *error =
        QStringLiteral("数据文件夹 %1 和程序所在的文件夹 %2 都无法写入，数据库无处保存。"
                       "请检查这两个文件夹的写入权限和磁盘空间后再启动。")
            .arg(QDir::toNativeSeparators(usualBase(paths)), QDir::toNativeSeparators(paths.runDirectory));
    return {};
}

bool LocateData(const StartupPaths& paths, DataPlaces* places, QString* error)
{
    *places = {};
    places->base = FindDataFolder(paths, error);
    if (places->base.isEmpty())
        return false;
    places->dataFolder = places->base + ProductName + u'/';
    platform::Files::instance().makeFolder(places->dataFolder);
    places->configFolder = paths.configFolder;
    places->server = paths.server;
    QString reason;
    places->databasePath = ChooseDatabasePath(paths, places->base, &reason);
    // ChooseDatabasePath reports failure only through `reason`, so an empty `reason` is the
    // success test rather than the returned path.
    if (reason.isEmpty())
        return true;
    places->databasePath = paths.databaseFile; // a file named on the command line is named in the message
    *error = reason;
    return false;
}

QString StartupFailureText(const QString& databasePath, const QString& error)
{
    // With no path (no base found, or no file named on the command line), the error alone is
    // shown.
    if (databasePath.isEmpty())
        return error;
    return QStringLiteral("无法使用数据库文件 %1：\n%2").arg(QDir::toNativeSeparators(databasePath), error);
}

} // namespace vantrel
