#include "app/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel
{

#ifndef Q_OS_WIN
namespace
{

constexpr qint64 LargestLockFile = 4096;
// A lock file without its content yet is one a program is writing: young ones are left alone.
constexpr qint64 FreshLockSeconds = 10;

QLockFile::LockError errorOf(int code)
{
    return (code == EACCES || code == EROFS || code == EPERM) ? QLockFile::PermissionError
                                                              : QLockFile::UnknownError;
}

// Whether the program a lock file names may still be running: the file was written on this
// computer since it last started, and a process of that number exists.
bool ownerMayRun(const QByteArray& contents, qint64 ageSeconds)
{
    const QList<QByteArray> lines = contents.split('\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).toLongLong(&isNumber);
    if (!isNumber || pid <= 0)
        return ageSeconds < FreshLockSeconds;
    const QByteArray host = lines.value(2);
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
        return true; // another computer's program: its lock cannot be judged from here
    const QByteArray boot = lines.value(4);
    if (!boot.isEmpty() && boot != QSysInfo::bootUniqueId())
        return false; // written before this computer last started
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Writes `contents` to a new private file beside `path`, locked; -1 when it cannot be made.
int writeLockedTemporary(const QString& path, const QByteArray& contents, QByteArray* name)
{
    const QString folder = QFileInfo(path).absolutePath();
    for (int attempt = 0; attempt < 8; ++attempt) {
        *name = QFile::encodeName(
            QDir(folder).filePath(QStringLiteral(".%1.%2")
                                      .arg(QFileInfo(path).fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        const int handle =
            ::open(name->constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (handle < 0 && errno == EEXIST)
            continue;
        if (handle < 0)
            return -1;
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0 &&
            ::write(handle, contents.constData(), size_t(contents.size())) == ssize_t(contents.size()))
            return handle;
        ::close(handle);
        ::unlink(name->constData());
        return -1;
    }
    return -1;
}

} // namespace
#endif

InstanceLock::InstanceLock(const QString& path) : m_path(path) {}

InstanceLock::~InstanceLock()
{
#ifndef Q_OS_WIN
    if (m_handle >= 0) {
        ::close(m_handle);
        QFile::remove(m_path);
    }
#endif
}

QByteArray InstanceLock::Contents()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

bool InstanceLock::tryLock()
{
    if (m_handle >= 0 || m_takeover)
        return true;
#ifndef Q_OS_WIN
    const QByteArray path = QFile::encodeName(m_path);
    const int handle = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle >= 0) {
        const QByteArray contents = Contents();
        // Held as QLockFile holds its file, so that no other program removes it as stale meanwhile.
        ::flock(handle, LOCK_EX | LOCK_NB);
        if (::write(handle, contents.constData(), size_t(contents.size())) == ssize_t(contents.size())) {
            m_handle = handle;
            m_error = QLockFile::NoError;
            return true;
        }
        ::close(handle);
        ::unlink(path.constData());
        m_error = QLockFile::UnknownError;
        return false;
    }
    if (errno != EEXIST) {
        m_error = errorOf(errno);
        return false;
    }
    return takeOverStale();
#else
    auto takeover = std::make_unique<QLockFile>(m_path);
    // A program keeps its lock for as long as it runs: only a lock whose program has ended is stale.
    takeover->setStaleLockTime(0);
    if (!takeover->tryLock(0)) {
        m_error = takeover->error();
        return false;
    }
    m_takeover = std::move(takeover);
    m_error = QLockFile::NoError;
    return true;
#endif
}

#ifndef Q_OS_WIN
bool InstanceLock::takeOverStale()
{
    // The lock file found is held (as this class and QLockFile hold theirs) while its program runs.
    const QByteArray path = QFile::encodeName(m_path);
    const int found = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (found < 0) {
        m_error = errno == ENOENT ? QLockFile::LockFailedError : errorOf(errno);
        return false;
    }
    struct stat info = {};
    if (::fstat(found, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > LargestLockFile) {
        ::close(found);
        m_error = QLockFile::UnknownError;
        return false;
    }
    QByteArray contents(qsizetype(info.st_size), '\0');
    const bool held = ::flock(found, LOCK_EX | LOCK_NB) != 0;
    const ssize_t read = held ? -1 : ::read(found, contents.data(), size_t(contents.size()));
    const qint64 age = QDateTime::currentSecsSinceEpoch() - qint64(info.st_mtim.tv_sec);
    if (held || read != ssize_t(contents.size()) || ownerMayRun(contents, age)) {
        ::close(found);
        m_error = QLockFile::LockFailedError;
        return false;
    }
    // The stale file is replaced by a new private one, written and locked before it takes the
    // name: holding the old file's lock until then, no other start can judge either one free.
    QByteArray temporary;
    const int handle = writeLockedTemporary(m_path, Contents(), &temporary);
    const bool renamed = handle >= 0 && ::rename(temporary.constData(), path.constData()) == 0;
    const int reason = errno;
    ::close(found);
    if (!renamed) {
        if (handle >= 0) {
            ::close(handle);
            ::unlink(temporary.constData());
        }
        m_error = errorOf(reason);
        return false;
    }
    m_handle = handle;
    m_error = QLockFile::NoError;
    return true;
}
#endif

} // namespace vantrel
