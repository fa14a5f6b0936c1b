/*
 * Gives the program's file operations through Files::instance, which returns
 * Replacement<Files>::current when set and otherwise LocalFiles. LocalFiles only forwards to the
 * free functions below, which the header also exposes. Writes go to WriteFileSafely; folders are
 * made through MakePrivateFolder, which on systems other than Windows then checks with lstat that
 * the path is a folder owned by this user and narrows it to 0700.
 */
#include "platform/Files.h"

#include "platform/Service.h"

#include "platform/SafeFiles.h"

#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel::platform
{
namespace
{

// Owner read and write for files; folders add the owner's execute right so they can be entered.
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

class LocalFiles final : public Files
{
public:
    bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) override
    {
        // The third argument is ownerOnly: writeWhole passes false, writePrivate true.
        return WriteFileWhole(path, bytes, false, error);
    }
    bool writePrivate(const QString& path, const QByteArray& bytes, QString* error) override
    {
        return WriteFileWhole(path, bytes, true, error);
    }
    bool holds(const QString& path, const QByteArray& bytes) override { return FileHolds(path, bytes); }
    bool exists(const QString& path) override { return QFileInfo::exists(path); }
    // The error text is dropped here; callers see only true or false.
    bool makeFolder(const QString& path) override { return MakeDataFolder(path, nullptr); }
    bool makePrivateFolder(const QString& path, QString* error) override
    {
        return MakePrivateFolder(path, error);
    }
};

#ifndef Q_OS_WIN
// Checks the folder itself (not what a symbolic link points at) and narrows its rights to 0700.
bool claimPrivateFolder(const QString& path, QString* error)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = QStringLiteral("%1 不是文件夹").arg(path);
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        *error = QStringLiteral("文件夹 %1 属于另一个用户，不能用来保存数据").arg(path);
        return false;
    }
    // chmod runs only when the rights differ: 0755 becomes 0700, while 0700 is left alone.
    if ((info.st_mode & 0777) != 0700 && ::chmod(QFile::encodeName(path).constData(), 0700) != 0) {
        *error = QStringLiteral("无法把文件夹 %1 设为仅本人可用").arg(path);
        return false;
    }
    return true;
}
#endif

} // namespace

bool WriteFileWhole(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error)
{
    return WriteFileSafely(path, bytes, ownerOnly, error);
}

bool FileHolds(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    // Cheap checks first: a missing file, a different size or an unwritable folder give false
    // before any content is read.
    if (!info.isFile() || info.size() != bytes.size() || !QFileInfo(info.absolutePath()).isWritable())
        return false;
    QFile file(path);
    // The whole file is read to compare; a file that cannot be opened counts as not holding the
    // bytes.
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

bool MakeDataFolder(const QString& folder, QString* error)
{
    const QString path = QDir::cleanPath(folder);
    // The parent of the cleaned path, "/a/b/c" giving "/a/b", is made with mkpath; only the last
    // level goes through MakePrivateFolder.
    const QString parent = QFileInfo(path).path();
    if (!QDir().mkpath(parent)) {
        if (error)
            *error = QStringLiteral("无法创建文件夹 %1").arg(parent);
        return false;
    }
    return MakePrivateFolder(path, error);
}

bool MakePrivateFolder(const QString& folder, QString* error)
{
    const QString path = QDir::cleanPath(folder); // a trailing "/" would look through a symbolic link
    QString reason;
    // mkdir also fails for a folder that already exists, so an existing folder is accepted and
    // goes on to the ownership check.
    if (!QDir().mkdir(path, OwnerOnlyFolder) && !QFileInfo(path).isDir())
        reason = QStringLiteral("无法创建文件夹 %1").arg(path);
#ifndef Q_OS_WIN
    else
        claimPrivateFolder(path, &reason);
#endif
    // error may be null; the reason is kept locally so the result does not depend on it.
    if (error)
        *error = reason;
    return reason.isEmpty();
}

Files& Files::instance()
{
    static LocalFiles real;
    return Replacement<Files>::current ? *Replacement<Files>::current : real;
}

} // namespace vantrel::platform
