#include "app/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vantrel
{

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
        m_error = (errno == EACCES || errno == EROFS) ? QLockFile::PermissionError : QLockFile::UnknownError;
        return false;
    }
#endif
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
}

} // namespace vantrel
