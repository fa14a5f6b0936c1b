#pragma once

// What the database file looked like when a run last left it checked: its identity, size and
// times, kept in a private file of the data folder. A start that finds the file as it was left
// need not check the whole file again before writing; any change made meanwhile by anything
// else (a copy over it, damage, a run that ended without closing it) shows in the stamp.

#include <QString>
#include <optional>

namespace vantrel
{

struct FileStamp {
    QString path;     // the file's resolved path
    QString identity; // its device and inode (FileIdentity)
    qint64 size = 0;
    qint64 modifiedNs = 0; // last change of the content
    qint64 changedNs = 0;  // last change of the content or its entry (not settable by a program)

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the database at `path`; nothing when it does not exist or when a journal beside it
// still holds changes that are not in the file (a run that did not close it).
std::optional<FileStamp> StampOf(const QString& path);

// The file in `dataFolder` that keeps the stamp of the last checked file.
QString CheckedStampPath(const QString& dataFolder);

// Whether the database at `path` is exactly as a run that had checked it left it.
bool IsUnchangedSinceCheck(const QString& dataFolder, const QString& path);

// Records the stamp of the database at `path` as checked (written privately, through a temporary
// file); nothing is written when the same stamp is kept already. False, with `error`, when the
// stamp cannot be taken or written.
bool RecordCheckedStamp(const QString& dataFolder, const QString& path, QString* error);

} // namespace vantrel
