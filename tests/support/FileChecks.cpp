/*
 * Test file helpers: a content hash to tell whether a file changed, and a folder path that nobody
 * can create.
 */
#include "support/FileChecks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace vantrel::test
{

QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString UnwritableFolder(const QString& root)
{
    // A plain file can hold no entries, so creating any path below it fails, even for root.
    QFile blocker(QDir(root).filePath(QStringLiteral("blocker")));
    blocker.open(QIODevice::WriteOnly);
    return blocker.fileName() + QStringLiteral("/folder");
}

} // namespace vantrel::test
