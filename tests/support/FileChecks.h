#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel::test
{

// The SHA-256 of a file's content; empty when it cannot be read.
QByteArray FileHash(const QString& path);

// A folder path below a plain file made in `root`: nobody can create it or write in it, whatever
// the rights of the test (tests run as root, for whom read-only folders are writable).
QString UnwritableFolder(const QString& root);

} // namespace vantrel::test
