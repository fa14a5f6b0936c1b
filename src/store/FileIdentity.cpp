/*
 * Works out which file a path names, which of its names to open it by, and locks the file itself.
 * ResolvedPath feeds both IdentityOf and PathToOpen. IdentityOf keys a file by device and inode,
 * or on Windows by its lower-cased resolved path. PathToOpen gives a file with two or more hard
 * links the name noted beside its identity in the data folder, writing that note when it is
 * missing or out of date. FileLock keeps one descriptor holding an exclusive flock until release
 * closes it.
 */
#include "store/FileIdentity.h"

#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel
{

QString ResolvedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // canonicalFilePath is empty for a file that does not exist yet. Then only its folder is
    // resolved. If the folder is missing too, the path is just made absolute and cleaned, so ".."
    // is dropped as text without following links.
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

std::optional<FileIdentity> IdentityOf(const QString& path)
{
#ifdef Q_OS_WIN
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return FileIdentity{ResolvedPath(path).toLower()};
#else
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Device and inode are joined by a colon, as 2049:131074, so every link to the same file gives
    // the same key.
    return FileIdentity{QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino))};
#endif
}

#ifndef Q_OS_WIN
namespace
{

const QString OpeningNoteName = QStringLiteral("数据库打开路径.txt");
constexpr qint64 LargestNote = 8192;

// The name noted for the file `identity`; empty when none is.
QString notedName(const QString& notePath, const QString& identity)
{
    const QFileInfo info(notePath);
    if (!info.isFile() || info.isSymLink() || info.size() > LargestNote)
        return {};
    QFile note(notePath);
    if (!note.open(QIODevice::ReadOnly))
        return {};
    // The note holds the identity on its first line and the name on the second; a note written for
    // another file, with a different first line, yields no name.
    const QStringList lines = QString::fromUtf8(note.read(LargestNote)).split(u'\n');
    return lines.size() >= 2 && lines[0] == identity ? lines[1] : QString();
}

} // namespace
#endif

QString PathToOpen(const QString& path, const QString& dataFolder)
{
    const QString resolved = ResolvedPath(path);
#ifdef Q_OS_WIN
    Q_UNUSED(dataFolder);
    return resolved;
#else
    struct stat info = {};
    // Only a regular file with two or more hard links needs a fixed name; a missing file, a
    // non-file or a file with one link is opened by its resolved path.
    if (::stat(QFile::encodeName(resolved).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_nlink < 2)
        return resolved;
    const std::optional<FileIdentity> identity = IdentityOf(resolved);
    if (!identity)
        return resolved;
    const QString notePath = QDir(dataFolder).filePath(OpeningNoteName);
    const QString noted = notedName(notePath, identity->key);
    if (!noted.isEmpty() && noted != resolved) {
        const std::optional<FileIdentity> notedIdentity = IdentityOf(noted);
        // The noted name is used only while it still names this same file and is already in
        // resolved form; a name that is gone or now names another file falls through and is
        // replaced by the note written below.
        if (notedIdentity && notedIdentity->key == identity->key && ResolvedPath(noted) == noted)
            return noted;
    }
    if (noted == resolved)
        return resolved;
    // A note that cannot be written only leaves the next run to its own name.
    platform::WriteFileSafely(notePath, (identity->key + u'\n' + resolved + u'\n').toUtf8(), true, nullptr);
    return resolved;
#endif
}

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
#ifndef Q_OS_WIN
    // Only while SQLite has no connection to the file: closing any handle of a file drops the
    // range locks this process holds on it.
    if (m_handle >= 0)
        ::close(m_handle);
#endif
    m_handle = -1;
}

FileLock::Result FileLock::tryLock(const QString& path, QString* error)
{
    // A call while already locked returns Locked without opening again, so one object holds at
    // most one descriptor.
    if (m_handle >= 0)
        return Result::Locked;
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    Q_UNUSED(error);
    return Result::Locked; // Windows keeps its own sharing rules on open files
#else
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    struct stat info = {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        if (error)
            *error = QStringLiteral("%1 不是普通文件").arg(path);
        return Result::Failed;
    }
    // With LOCK_NB a lock held by another descriptor fails at once with EWOULDBLOCK, reported as
    // HeldElsewhere with no error text; any other failure fills the error.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(handle);
        if (reason == EWOULDBLOCK)
            return Result::HeldElsewhere;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(reason));
        return Result::Failed;
    }
    m_handle = handle;
    return Result::Locked;
#endif
}

} // namespace vantrel
