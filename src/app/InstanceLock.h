#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace vantrel
{

// A lock file in the format of QLockFile (so either can tell whether the other's lock is stale),
// taken without forcing it to disk: the lock only needs to be seen by programs running now, and a
// lock left behind by a crash is recognised as stale from its content. A lock file is private to
// its user (0600) from its first byte: a stale one is replaced by a new file written beside it
// before it takes the name. (On Windows, QLockFile judges and takes over a lock found in place.)
class InstanceLock
{
public:
    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock at once or not at all; a lock whose program has ended is taken over.
    bool tryLock();
    // Why tryLock() failed: LockFailedError while another running program holds the lock.
    QLockFile::LockError error() const { return m_error; }

    // What QLockFile writes into its lock file, for this program.
    static QByteArray Contents();

private:
#ifndef Q_OS_WIN
    bool takeOverStale();
#endif

    QString m_path;
    int m_handle = -1;                     // the lock file this object created
    std::unique_ptr<QLockFile> m_takeover; // or the lock taken over from an ended program
    QLockFile::LockError m_error = QLockFile::NoError;
};

} // namespace vantrel
