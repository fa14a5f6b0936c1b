#pragma once

// Which file a path names, whatever way the path is written: through symbolic links, as a
// relative path, or as one of several hard links to the same file.

#include <QString>
#include <optional>

namespace vantrel
{

// The path with every symbolic link and "." or ".." resolved, absolute. For a file that does not
// exist yet, its folder is resolved and the name kept.
QString ResolvedPath(const QString& path);

// A file's identity on this computer: its device and inode (on Windows, only the resolved path is
// known: `key` is that path).
struct FileIdentity {
    QString key; // one text for every path that names the file
};

// The identity of the file at `path` (links followed); nothing when it does not exist.
std::optional<FileIdentity> IdentityOf(const QString& path);

// The path to open the database at `path` by (links resolved). SQLite keeps a file's journal
// beside the name it was opened by, so a file with several names (hard links) is always opened by
// the same one: the name noted in `dataFolder` for this file, while it still names the file, else
// `path`, which is then noted. A run through another name thus finds what a run that ended
// without closing the file left in its journal. A file with one name is opened by it.
QString PathToOpen(const QString& path, const QString& dataFolder);

// An exclusive lock of the operating system on the file itself (not on the path that named it),
// held until the object goes. Every path naming the file, hard links included, meets the same
// lock. It is a lock of its own kind (flock), apart from the range locks SQLite takes.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Result { Locked, HeldElsewhere, Failed };
    // Locks the existing file at `path` at once, or reports who has it.
    Result tryLock(const QString& path, QString* error);
    bool isLocked() const { return m_handle >= 0; }
    void release();

private:
    int m_handle = -1;
};

} // namespace vantrel
