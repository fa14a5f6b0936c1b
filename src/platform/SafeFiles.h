#pragma once

// Creating, writing and reading files so that nothing is exposed, destroyed or read blindly:
// new files are private (0600) from their first byte, a file is replaced only by a complete
// copy written beside it, only regular files are written or read, and an output never lands on
// the program's own data. Free of widgets: used by the store, the exports and the windows.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <atomic>

namespace vantrel::platform
{

// Creates an empty file at `path` readable and writable by its owner only; refuses (false, with
// `error`) when anything already has that name, a symbolic link included.
bool CreatePrivateFile(const QString& path, QString* error);

// Writes `bytes` to a private temporary file in the folder of `path` (links resolved), flushes it
// to the disk and only then renames it over the target. The target must be a regular file or
// missing; on any failure nothing is left behind and the old content stays. A new file is private
// (0600); a replaced one keeps its rights unless `ownerOnly` asks for 0600.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error);

// An output written piece by piece: into a private (0600) temporary file beside `path` (links
// resolved), renamed over the target by commit() only after every write, the flush to the disk and
// the close succeeded. Dropped without a commit it leaves nothing behind, and the old content stays.
// Writes are buffered; the first failure is kept and reported by commit(). A replaced file keeps
// its rights.
class StagedFile
{
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // False, with a Chinese `error`, when the target is no regular file or the folder refuses.
    bool open(const QString& path, QString* error);
    void write(QByteArrayView bytes);
    // The temporary file, for a library that writes the file by its name (it is truncated, not
    // replaced, so it stays private).
    QString stagedPath() const;
    const QString& target() const { return m_target; }
    bool commit(QString* error);
    // Removes the temporary file; the target stays as it was.
    void discard();

private:
    bool flushBuffer();

    QString m_target;
    QByteArray m_temporary;
    QByteArray m_buffer;
    int m_handle = -1;
    int m_failure = 0; // the first failed write's errno
    unsigned m_mode = 0600;
};

// The places an output file may never be written to: files (matched by their resolved path and
// by their identity on the disk, so links count) and folders (with everything inside them).
struct ProtectedPlaces {
    QStringList files;
    QStringList folders;
};

// The database file with the journal files SQLite keeps beside it.
QStringList DatabaseFiles(const QString& databasePath);

// The database's files and the data folders, as places no output may be written to.
ProtectedPlaces ProgramDataPlaces(const QString& databasePath, const QStringList& dataFolders);

// True when `path` may receive an output: not one of the protected files or inside a protected
// folder, and a regular file or nothing yet. Otherwise false with a Chinese `error`.
bool CheckOutputPath(const QString& path, const ProtectedPlaces& places, QString* error);

// Reads the whole of a regular file of at most `maxBytes` bytes; a device, FIFO, folder or a
// larger file is refused (false, with a Chinese `error`) without reading it. The file is read in
// chunks; once `stop` (when given) is set, reading ends before the next chunk (false).
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
                     const std::atomic_bool* stop = nullptr);

} // namespace vantrel::platform
