/*
 * Test helpers that look at files from outside: a temporary system account, made with useradd,
 * that checks in a forked child running as that account whether it can read a path; listings of a
 * tree and of entries with group or other rights; and a size-limited tmpfs to run out of space on.
 * Both classes set up in the constructor and undo it in the destructor, and both need root,
 * reporting otherwise through isReady().
 */
#include "support/OtherAccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::test
{
namespace
{

constexpr int AccountToolTimeoutMs = 30000;

// Output and errors come back merged in `output`; a timeout, a crash or a non-zero exit all count
// as failure.
bool runTool(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForFinished(AccountToolTimeoutMs);
    *output = QString::fromLocal8Bit(tool.readAll());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

OtherAccount::OtherAccount()
{
    if (::geteuid() != 0) {
        m_why = QStringLiteral("making another account needs root");
        return;
    }
    // The process id in the name keeps test processes running at the same time from using the same
    // account.
    m_name = QStringLiteral("vtprobe%1").arg(QCoreApplication::applicationPid());
    QString output;
    if (!runTool(QStringLiteral("useradd"),
                 {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                  QStringLiteral("--user-group"), QStringLiteral("--shell"),
                  QStringLiteral("/usr/sbin/nologin"), m_name},
                 &output)) {
        m_why = QStringLiteral("useradd failed: ") + output;
        // Cleared so the destructor does not run userdel for an account that was never made; after
        // the later lookup failure the name stays, so that account is still removed.
        m_name.clear();
        return;
    }
    const passwd* entry = ::getpwnam(m_name.toLocal8Bit().constData());
    if (!entry) {
        m_why = QStringLiteral("the new account cannot be found");
        return;
    }
    m_uid = int(entry->pw_uid);
    m_gid = int(entry->pw_gid);
}

OtherAccount::~OtherAccount()
{
    QString output;
    if (!m_name.isEmpty())
        runTool(QStringLiteral("userdel"), {m_name}, &output);
}

bool OtherAccount::canRead(const QString& path) const
{
    if (!isReady())
        return false;
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls from here on: the copy of a threaded program.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(m_gid)) != 0 || ::setuid(uid_t(m_uid)) != 0)
            ::_exit(2);
        // O_NONBLOCK keeps opening a FIFO from hanging the child; exit 0 only when both the open
        // and a one-byte read succeed.
        const int handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        char byte = 0;
        const bool read = handle >= 0 && ::read(handle, &byte, 1) >= 0;
        ::_exit(read ? 0 : 1);
    }
    int status = 0;
    // Waits again when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QStringList OtherAccount::readable(const QStringList& paths) const
{
    QStringList found;
    for (const QString& path : paths) {
        if (canRead(path))
            found.append(path);
    }
    return found;
}

QStringList EverythingBelow(const QString& root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    return paths;
}

QStringList OpenToOthers(const QStringList& paths)
{
    QStringList open;
    for (const QString& path : paths) {
        struct stat info = {};
        // lstat examines a link itself and links are skipped; the mask takes any group or other
        // bit, so 0640 matches and 0600 does not. Paths that cannot be examined are left out.
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISLNK(info.st_mode) &&
            (info.st_mode & 0077) != 0)
            open.append(path);
    }
    return open;
}

SmallDisk::SmallDisk(const QString& root, qint64 bytes)
    : m_path(QDir(root).filePath(QStringLiteral("small-disk")))
{
    // The folder is made even when mounting is not possible, so path() always names an existing
    // folder.
    QDir().mkpath(m_path);
    if (::geteuid() != 0)
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

QString SmallDisk::fill() const
{
    const QString path = QDir(m_path).filePath(QStringLiteral("filler"));
    QFile filler(path);
    // Unbuffered sends every write straight to the file system, so each loop stops at the first
    // write that no longer fits.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return path;
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
    // What is left is smaller than a block: fill it byte by byte.
    while (filler.write("x", 1) == 1) {
    }
    return path;
}

} // namespace vantrel::test
