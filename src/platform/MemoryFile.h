#pragma once

// Bytes held in memory, given a path for a library that can only open files by name: on Linux an
// anonymous memory file (memfd) reached through /proc/self/fd, elsewhere a private (0600)
// temporary file removed with this object. Nothing else can open it by name. Widget-free.

#include <QByteArray>
#include <QString>
#include <memory>

class QTemporaryFile;

namespace vantrel::platform
{

class MemoryFile
{
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Holds `bytes`; false, with a Chinese `error`, when no such file could be made or written.
    bool hold(const QByteArray& bytes, QString* error);
    // The path to open, valid while this object lives; empty before hold() succeeded.
    QString path() const { return m_path; }

private:
    int m_descriptor = -1;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_path;
};

} // namespace vantrel::platform
