/*
 * Carries out the header's file rules with POSIX calls, and with Qt's file classes on Windows.
 * Each writer first passes the name through resolveTarget, so links are followed once and later
 * checks and the rename act on the real path. It then refuses anything that is neither a regular
 * file nor missing. POSIX writers stage the bytes in a mkostemp file in the same folder, fsync and
 * close it, check the name again and rename it; any failure unlinks the staged file.
 * ReadRegularFile judges the opened handle, not the name.
 */
#include "platform/SafeFiles.h"

#include "app/ErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantrel::platform
{
namespace
{

// SQLite's companions of a database (write-ahead log, shared-memory index and rollback journal),
// each protected like the database itself.
const QStringList JournalSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                     QStringLiteral("-journal")};
constexpr qint64 BytesPerKb = 1024;
// A read asked to stop ends within one chunk.
constexpr qint64 ReadChunkBytes = 256 * 1024;

#ifdef Q_OS_WIN
// Windows compares paths without case, so C:\Data and c:\data count as one place; other systems
// compare them exactly.
constexpr Qt::CaseSensitivity PathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity PathCase = Qt::CaseSensitive;
// Read and write for the owner only; mkostemp also creates files with this mode, so fchmod is
// skipped when this is the wanted mode.
constexpr mode_t OwnerOnlyMode = 0600;
// Keeps the rwx bits of user, group and others, dropping the file type and the setuid, setgid and
// sticky bits.
constexpr mode_t ModeBits = 0777;
#endif

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString notRegularText(const QString& path)
{
    return QStringLiteral("%1 不是普通文件（可能是文件夹、设备或管道），不能使用。请换一个文件。")
        .arg(shown(path));
}

QString stoppedText(const QString& path)
{
    return QStringLiteral("已取消读取文件 %1。").arg(shown(path));
}

// Limits of a MiB or more are shown in whole MB rounded down, smaller ones in KB rounded up: 1,500
// bytes gives 2 KB, and 3,000,000 gives 2 MB.
QString sizeText(qint64 bytes)
{
    if (bytes >= BytesPerKb * BytesPerKb)
        return QStringLiteral("%1 MB").arg(bytes / (BytesPerKb * BytesPerKb));
    return QStringLiteral("%1 KB").arg((bytes + BytesPerKb - 1) / BytesPerKb);
}

QString tooLargeText(const QString& path, qint64 maxBytes)
{
    return QStringLiteral("文件 %1 过大（最多 %2），没有读取。").arg(shown(path), sizeText(maxBytes));
}

// The path an output really goes to: an existing name with its links followed, or a new name in
// its folder with the folder's links followed.
bool resolveTarget(const QString& path, QString* resolved, QString* error)
{
    const QFileInfo info(path);
    if (info.exists()) {
        *resolved = info.canonicalFilePath();
        return true;
    }
    // exists() follows links, so a link to nothing lands here; it is refused rather than treated
    // as a new name.
    if (info.isSymLink())
        return fail(error, QStringLiteral("%1 是指向不存在的文件的链接，不能写入。").arg(shown(path)));
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return fail(error, FileErrorText(QFileDevice::OpenError,
                                         QStringLiteral("文件夹不存在：%1").arg(shown(info.absolutePath()))));
    *resolved = QDir(folder).filePath(info.fileName());
    return true;
}

// `path` resolved as resolveTarget does, or empty when its folder does not exist.
QString resolvedOrEmpty(const QString& path)
{
    QString resolved;
    return resolveTarget(path, &resolved, nullptr) ? resolved : QString();
}

bool isInside(const QString& path, const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    // The trailing slash keeps /data/app from matching /data/application/x; the root / already
    // ends in one. A path equal to the folder itself does not match.
    const QString prefix = canonical.endsWith(u'/') ? canonical : canonical + u'/';
    return path.startsWith(prefix, PathCase);
}

#ifndef Q_OS_WIN

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The kind of failure the user is told about: a full disk and missing rights have their own.
QFileDevice::FileError faultOf(int code, QFileDevice::FileError otherwise)
{
    // A full disk, a quota or a file-size limit becomes a resource error. Missing rights or a
    // read-only file system becomes a permissions error. Any other code keeps the caller's kind.
    switch (code) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QFileDevice::ResourceError;
    case EACCES:
    case EPERM:
    case EROFS:
        return QFileDevice::PermissionsError;
    default:
        return otherwise;
    }
}

bool systemFailure(QString* error, int code, QFileDevice::FileError otherwise)
{
    return fail(error, FileErrorText(faultOf(code, otherwise), systemText(code)));
}

// Loops because write() may take only part of the bytes. An interrupted call is retried, and a
// write of zero bytes sets errno to EIO so that the caller reports a real code.
bool writeAll(int handle, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(handle, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// Equal device and inode numbers mean one file under two names, such as a hard link; stat follows
// links, and a name that cannot be stat'ed gives false.
bool sameIdentity(const QString& a, const QString& b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// False when something that is not a regular file has the name; `mode` gets a regular file's rights.
bool isRegularOrMissing(const QByteArray& name, mode_t* mode)
{
    struct stat info = {};
    // lstat does not follow links, so a symbolic link at the name counts as not regular; any
    // failure other than a missing name, such as missing rights, also gives false.
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT;
    if (mode)
        *mode = info.st_mode & ModeBits;
    return S_ISREG(info.st_mode);
}

// Writes the bytes to a new private file beside `target` and renames it over the target.
bool replaceWithTemporary(const QString& target, const QByteArray& bytes, mode_t mode, QString* error)
{
    const QFileInfo info(target);
    // A hidden name in the target's own folder keeps the rename on one file system, where it
    // replaces the target in one step.
    QByteArray temporary =
        QFile::encodeName(info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX")));
    const int handle = ::mkostemp(temporary.data(), O_CLOEXEC); // always 0600
    if (handle < 0)
        return systemFailure(error, errno, QFileDevice::OpenError);
    QFileDevice::FileError stage = QFileDevice::WriteError;
    // Stops at the first failed step; fsync puts the bytes on the disk before they can replace the
    // old content.
    bool ok = (mode == OwnerOnlyMode || ::fchmod(handle, mode) == 0) && writeAll(handle, bytes) &&
              ::fsync(handle) == 0;
    int code = errno;
    // A failed close is reported only when everything before it worked, so the first error's code
    // is kept.
    if (::close(handle) != 0 && ok) {
        ok = false;
        code = errno;
    }
    const QByteArray name = QFile::encodeName(target);
    // Checked again just before renaming, since something else can have taken the name while the
    // bytes were written.
    if (ok && !isRegularOrMissing(name, nullptr)) {
        ::unlink(temporary.constData());
        return fail(error, notRegularText(target));
    }
    if (ok && ::rename(temporary.constData(), name.constData()) != 0) {
        ok = false;
        code = errno;
        stage = QFileDevice::RenameError;
    }
    if (ok)
        return true;
    ::unlink(temporary.constData());
    return systemFailure(error, code, stage);
}

#endif

} // namespace

QStringList DatabaseFiles(const QString& databasePath)
{
    QStringList files{databasePath};
    for (const QString& suffix : JournalSuffixes)
        files.append(databasePath + suffix);
    return files;
}

ProtectedPlaces ProgramDataPlaces(const QString& databasePath, const QStringList& dataFolders)
{
    return {databasePath.isEmpty() ? QStringList() : DatabaseFiles(databasePath), dataFolders};
}

bool CheckOutputPath(const QString& path, const ProtectedPlaces& places, QString* error)
{
    QString target;
    if (!resolveTarget(path, &target, error))
        return false;
    for (const QString& file : places.files) {
        if (file.isEmpty())
            continue;
        // A protected file whose folder is missing resolves to empty and never equals the resolved
        // target.
        bool same = target.compare(resolvedOrEmpty(file), PathCase) == 0;
#ifndef Q_OS_WIN
        // Catches hard links and other names of the same file that the path comparison misses; it
        // can only match when both exist.
        same = same || sameIdentity(target, file);
#endif
        if (same)
            return fail(error, QStringLiteral("不能写入 %1：它是正在使用的考勤数据库（或其日志文件），"
                                              "写入会毁掉其中的数据。请换一个文件名。")
                                   .arg(shown(path)));
    }
    for (const QString& folder : places.folders) {
        if (!folder.isEmpty() && isInside(target, folder))
            return fail(error, QStringLiteral("不能写入 %1：它在程序的数据文件夹 %2 中。请选择另一个文件夹。")
                                   .arg(shown(path), shown(folder)));
    }
    const QFileInfo info(target);
    // A folder, device or pipe at the target is refused; a missing name is accepted.
    if (info.exists() && !info.isFile())
        return fail(error, notRegularText(path));
    return true;
}

#ifndef Q_OS_WIN

bool CreatePrivateFile(const QString& path, QString* error)
{
    // O_EXCL with O_NOFOLLOW makes any existing name fail, links included, and the file gets mode
    // 0600 as it is created.
    const int handle = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, OwnerOnlyMode);
    if (handle < 0)
        return systemFailure(error, errno, QFileDevice::OpenError);
    ::close(handle);
    return true;
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error)
{
    QString target;
    if (!resolveTarget(path, &target, error))
        return false;
    // Stays 0600 when the target is missing, so a new file is private; an existing file's
    // permission bits replace it.
    mode_t existing = OwnerOnlyMode;
    if (!isRegularOrMissing(QFile::encodeName(target), &existing))
        return fail(error, notRegularText(path));
    return replaceWithTemporary(target, bytes, ownerOnly ? OwnerOnlyMode : existing, error);
}

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
                     const std::atomic_bool* stop)
{
    // Not blocking: opening a FIFO must not wait for a writer before its type is known.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return fail(error, QStringLiteral("无法打开文件 %1（%2）").arg(shown(path), systemText(errno)));
    struct stat info = {};
    QString reason;
    // fstat on the open handle checks the very file that was opened, not a name that could change
    // between a check and the open.
    if (::fstat(handle, &info) != 0)
        reason = QStringLiteral("无法读取文件 %1（%2）").arg(shown(path), systemText(errno));
    else if (!S_ISREG(info.st_mode))
        reason = notRegularText(path);
    else if (info.st_size > maxBytes)
        reason = tooLargeText(path, maxBytes);
    QByteArray read;
    if (reason.isEmpty()) {
        // One byte more than allowed shows a file that grew meanwhile.
        read.resize(qsizetype(info.st_size) + 1);
        qint64 total = 0;
        for (ssize_t got = 1; got != 0 && total < read.size();) {
            if (stop && stop->load()) {
                reason = stoppedText(path);
                break;
            }
            const qint64 chunk = qMin<qint64>(read.size() - total, ReadChunkBytes);
            got = ::read(handle, read.data() + total, size_t(chunk));
            // EINTR and EAGAIN are retried; a negative result adds nothing to total.
            if (got < 0 && errno != EINTR && errno != EAGAIN) {
                reason = QStringLiteral("无法读取文件 %1（%2）").arg(shown(path), systemText(errno));
                break;
            }
            total += qMax<ssize_t>(got, 0);
        }
        // More than st_size bytes means the file grew. With st_size 100 and maxBytes 100, reading
        // 101 bytes gives the too-large message; with maxBytes 1000 it gives the message that the
        // file is being rewritten.
        if (reason.isEmpty() && total > info.st_size)
            reason = total > maxBytes ? tooLargeText(path, maxBytes)
                                      : QStringLiteral("文件 %1 正在被改写，请稍后再试。").arg(shown(path));
        // Drops the extra byte; a file that shrank meanwhile yields only what was read.
        read.resize(qsizetype(qMin<qint64>(total, info.st_size)));
    }
    ::close(handle);
    if (!reason.isEmpty())
        return fail(error, reason);
    *bytes = read;
    return true;
}

namespace
{
constexpr qsizetype StagedBufferBytes = 256 * 1024;
} // namespace

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::open(const QString& path, QString* error)
{
    discard();
    if (!resolveTarget(path, &m_target, error))
        return false;
    mode_t existing = OwnerOnlyMode;
    if (!isRegularOrMissing(QFile::encodeName(m_target), &existing))
        return fail(error, notRegularText(path));
    // The permission bits that commit() gives the staged file: the existing target's, or 0600 for
    // a new one.
    m_mode = existing;
    const QFileInfo info(m_target);
    m_temporary = QFile::encodeName(info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX")));
    m_handle = ::mkostemp(m_temporary.data(), O_CLOEXEC); // always 0600
    if (m_handle < 0) {
        m_temporary.clear();
        return systemFailure(error, errno, QFileDevice::OpenError);
    }
    m_failure = 0;
    m_buffer.reserve(StagedBufferBytes);
    return true;
}

QString StagedFile::stagedPath() const
{
    return QFile::decodeName(m_temporary);
}

// After the first failure nothing more is written and m_failure keeps that errno. The buffer is
// emptied either way, and the result tells whether all writes so far succeeded.
bool StagedFile::flushBuffer()
{
    if (m_failure == 0 && !writeAll(m_handle, m_buffer))
        m_failure = errno;
    m_buffer.clear();
    return m_failure == 0;
}

void StagedFile::write(QByteArrayView bytes)
{
    // Ignored when not open or after a failure; commit() reports the failure.
    if (m_handle < 0 || m_failure != 0)
        return;
    // With 200 KiB buffered, a 100 KiB piece first flushes the 200 KiB and is then buffered; a
    // piece of 256 KiB or more is written at once, after what was already buffered.
    if (m_buffer.size() + bytes.size() > StagedBufferBytes)
        flushBuffer();
    if (bytes.size() >= StagedBufferBytes) {
        m_buffer = bytes.toByteArray();
        flushBuffer();
    } else {
        m_buffer.append(bytes);
    }
}

bool StagedFile::commit(QString* error)
{
    if (m_handle < 0)
        return fail(error, FileErrorText(QFileDevice::WriteError, QStringLiteral("文件未打开")));
    bool ok = flushBuffer() && (m_mode == OwnerOnlyMode || ::fchmod(m_handle, m_mode) == 0) &&
              ::fsync(m_handle) == 0;
    // m_failure comes first, so a failed buffered write is reported with its own code rather than
    // a later errno.
    int code = m_failure != 0 ? m_failure : errno;
    if (::close(m_handle) != 0 && ok) {
        ok = false;
        code = errno;
    }
    m_handle = -1;
    QFileDevice::FileError stage = QFileDevice::WriteError;
    const QByteArray name = QFile::encodeName(m_target);
    if (ok && !isRegularOrMissing(name, nullptr)) {
        discard();
        return fail(error, notRegularText(m_target));
    }
    if (ok && ::rename(m_temporary.constData(), name.constData()) != 0) {
        ok = false;
        code = errno;
        stage = QFileDevice::RenameError;
    }
    if (ok) {
        // Cleared so that discard() leaves this name alone from now on.
        m_temporary.clear();
        return true;
    }
    discard();
    return systemFailure(error, code, stage);
}

void StagedFile::discard()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    m_buffer.clear();
}

#else

bool CreatePrivateFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(error, FileErrorText(file.error(), file.errorString()));
    return true;
}

// The ownerOnly flag has no effect here. QSaveFile writes a temporary file and puts it in place of
// the target only at commit().
bool WriteFileSafely(const QString& path, const QByteArray& bytes, bool, QString* error)
{
    QString target;
    if (!resolveTarget(path, &target, error))
        return false;
    if (QFileInfo::exists(target) && !QFileInfo(target).isFile())
        return fail(error, notRegularText(path));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, FileErrorText(file.error(), file.errorString()));
    return true;
}

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
                     const std::atomic_bool* stop)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(error, notRegularText(path));
    if (info.size() > maxBytes)
        return fail(error, tooLargeText(path, maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("无法打开文件 %1（%2）").arg(shown(path), file.errorString()));
    // Reads one byte past the limit in one call; getting that byte means the file is larger than
    // allowed.
    const QByteArray read = file.read(maxBytes + 1);
    if (stop && stop->load())
        return fail(error, stoppedText(path));
    if (read.size() > maxBytes)
        return fail(error, tooLargeText(path, maxBytes));
    *bytes = read;
    return true;
}

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::open(const QString& path, QString* error)
{
    discard();
    if (!resolveTarget(path, &m_target, error))
        return false;
    if (QFileInfo::exists(m_target) && !QFileInfo(m_target).isFile())
        return fail(error, notRegularText(path));
    const QFileInfo info(m_target);
    // A fixed name opened with NewOnly: a leftover file of that name makes open() fail.
    m_temporary = QFile::encodeName(info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".part")));
    QFile file(QFile::decodeName(m_temporary));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_temporary.clear();
        return fail(error, FileErrorText(file.error(), file.errorString()));
    }
    // No handle is kept on this platform; 0 only marks the object as open for write() and
    // commit().
    m_handle = 0;
    m_failure = 0;
    return true;
}

QString StagedFile::stagedPath() const
{
    return QFile::decodeName(m_temporary);
}

bool StagedFile::flushBuffer()
{
    // Each flush reopens the staged file for appending; 1 marks a failure, as no system code is
    // kept.
    QFile file(stagedPath());
    if (m_failure == 0 && !m_buffer.isEmpty() &&
        (!file.open(QIODevice::Append) || file.write(m_buffer) != m_buffer.size() || !file.flush()))
        m_failure = 1;
    m_buffer.clear();
    return m_failure == 0;
}

void StagedFile::write(QByteArrayView bytes)
{
    if (m_handle < 0 || m_failure != 0)
        return;
    m_buffer.append(bytes);
    if (m_buffer.size() > 256 * 1024)
        flushBuffer();
}

bool StagedFile::commit(QString* error)
{
    if (m_handle < 0 || !flushBuffer()) {
        discard();
        return fail(error, FileErrorText(QFileDevice::WriteError, QStringLiteral("无法写入")));
    }
    // QFile::rename does not overwrite an existing file, so the target is removed first.
    QFile::remove(m_target);
    if (!QFile::rename(stagedPath(), m_target)) {
        discard();
        return fail(error, FileErrorText(QFileDevice::RenameError, QStringLiteral("无法改名")));
    }
    m_temporary.clear();
    m_handle = -1;
    return true;
}

void StagedFile::discard()
{
    if (!m_temporary.isEmpty())
        QFile::remove(stagedPath());
    m_temporary.clear();
    m_buffer.clear();
    m_handle = -1;
}

#endif

} // namespace vantrel::platform
