#pragma once

#include "platform/SafeFiles.h"

#include <QByteArray>
#include <QString>

namespace vantrel::platform
{

// The file system as the program uses it.
class Files
{
public:
    virtual ~Files() = default;
    // Replaces the file's content with `bytes` only once all of it is written (platform/SafeFiles.h):
    // on failure the old content stays and `error` explains why in plain Chinese (app/ErrorText.h).
    // A new file is private (0600); only a regular file is replaced.
    virtual bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) = 0;
    // As writeWhole, and the file is readable and writable by its owner only (0600), also when
    // it existed before with wider rights.
    virtual bool writePrivate(const QString& path, const QByteArray& bytes, QString* error) = 0;
    // True when the file already holds exactly `bytes` and its folder can be written: writing
    // them again would change nothing.
    virtual bool holds(const QString& path, const QByteArray& bytes) = 0;
    virtual bool exists(const QString& path) = 0;
    // Creates the folder and its parents; true when it exists afterwards. The folder itself is
    // private as makePrivateFolder makes it (the parents are left as they are).
    virtual bool makeFolder(const QString& path) = 0;
    // Creates the folder (its parent must exist) for this user alone (0700). An existing folder is
    // used when this user owns it and it is no symbolic link, and is then made private; one owned
    // by someone else is refused with `error` saying so.
    virtual bool makePrivateFolder(const QString& path, QString* error) = 0;

    // Puts a staged output in place (StagedFile::commit); on failure nothing of it stays.
    virtual bool commit(StagedFile& file, QString* error) { return file.commit(error); }

    static Files& instance();
};

// The real implementations, also used by the test double for the paths it lets through.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error);
bool MakePrivateFolder(const QString& path, QString* error);
bool MakeDataFolder(const QString& path, QString* error);
bool FileHolds(const QString& path, const QByteArray& bytes);

} // namespace vantrel::platform
