#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel::platform
{

// The file system as the program uses it.
class Files
{
public:
    virtual ~Files() = default;
    // Replaces the file's content with `bytes` only once all of it is written:
    // on failure the old content stays and `error` explains why in plain Chinese (app/ErrorText.h).
    virtual bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) = 0;
    virtual bool exists(const QString& path) = 0;
    // Creates the folder and its parents; true when it exists afterwards.
    virtual bool makeFolder(const QString& path) = 0;

    static Files& instance();
};

} // namespace vantrel::platform
