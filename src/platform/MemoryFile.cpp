/*
 * Implements MemoryFile::hold. On Linux it writes the bytes into a memfd and names it by its
 * /proc/self/fd path; if any step fails, and on other systems, a QTemporaryFile takes the bytes.
 * The destructor closes the descriptor, and m_file removes the temporary file.
 */
#include "platform/MemoryFile.h"

#include <QFile>
#include <QTemporaryFile>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vantrel::platform
{

namespace
{

QString notMadeText()
{
    return QStringLiteral("无法创建读取文件所需的临时文件，请检查临时文件夹的空间和权限。");
}

#ifdef Q_OS_LINUX
bool writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        // A write interrupted by a signal is retried, a short write continues where it stopped,
        // and an error or a zero-byte write fails.
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}
#endif

} // namespace

MemoryFile::MemoryFile() = default;

MemoryFile::~MemoryFile()
{
#ifdef Q_OS_LINUX
    if (m_descriptor >= 0)
        ::close(m_descriptor);
#endif
}

bool MemoryFile::hold(const QByteArray& bytes, QString* error)
{
#ifdef Q_OS_LINUX
    m_descriptor = ::memfd_create("vantrel-read", MFD_CLOEXEC);
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(m_descriptor);
    // The path must also exist: without a reachable /proc entry the memfd cannot be opened by
    // name, so the temporary file is used.
    if (m_descriptor >= 0 && writeAll(m_descriptor, bytes) && QFile::exists(path)) {
        m_path = path;
        return true;
    }
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    // Reset so the destructor does not close this descriptor a second time.
    m_descriptor = -1;
#endif
    // QTemporaryFile creates its file for its owner only (0600) and removes it when destroyed.
    m_file = std::make_unique<QTemporaryFile>();
    // The flush puts every byte in the file before another library opens it by path.
    if (!m_file->open() || m_file->write(bytes) != bytes.size() || !m_file->flush()) {
        m_file.reset();
        *error = notMadeText();
        return false;
    }
    m_path = m_file->fileName();
    return true;
}

} // namespace vantrel::platform
