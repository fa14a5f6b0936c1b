/*
 * Takes, stores and compares a stamp of the database file. StampOf resolves the path, gives
 * nothing while a -wal or -journal beside it holds changes, and reads the file's identity, size
 * and nanosecond times. textOf writes a stamp as five key=value lines and stampOfText reads them
 * back. keptStamp loads the kept stamp so that IsUnchangedSinceCheck and RecordCheckedStamp can
 * compare a fresh stamp with it; a missing or unreadable stamp file never matches.
 */
#include "store/CheckedStamp.h"

#include "platform/SafeFiles.h"
#include "store/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace vantrel
{
namespace
{

const QString StampFileName = QStringLiteral("数据库检查记录.txt");
// Upper bound on the stamp file's size, used both to reject a larger file and to limit what is
// read.
constexpr qint64 LargestStampFile = 4096;
// Journals that hold changes not yet in the file while a run has it open, or after it ended badly.
const QStringList OpenJournalSuffixes = {QStringLiteral("-wal"), QStringLiteral("-journal")};

QByteArray textOf(const FileStamp& stamp)
{
    // The two-argument arg fills %1 and %2 in one pass, so a "%" sequence inside the path is not
    // itself replaced by the identity.
    return QStringLiteral("path=%1\nidentity=%2\nsize=%3\nmodified=%4\nchanged=%5\n")
        .arg(stamp.path, stamp.identity)
        .arg(stamp.size)
        .arg(stamp.modifiedNs)
        .arg(stamp.changedNs)
        .toUtf8();
}

std::optional<FileStamp> stampOfText(const QByteArray& bytes)
{
    FileStamp stamp;
    int fields = 0;
    bool ok = true;
    // Keys may come in any order; lines with an unknown key are skipped and not counted.
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        bool number = true;
        if (key == QLatin1String("path"))
            stamp.path = value;
        else if (key == QLatin1String("identity"))
            stamp.identity = value;
        else if (key == QLatin1String("size"))
            stamp.size = value.toLongLong(&number);
        else if (key == QLatin1String("modified"))
            stamp.modifiedNs = value.toLongLong(&number);
        else if (key == QLatin1String("changed"))
            stamp.changedNs = value.toLongLong(&number);
        else
            continue;
        ok = ok && number;
        ++fields;
    }
    // A stamp is accepted only when exactly five recognised lines were seen and each number
    // parsed; any other count yields nothing, so the file never matches.
    if (!ok || fields != 5)
        return std::nullopt;
    return stamp;
}

// The stamp kept in `dataFolder`; nothing when there is none or it is no small regular file.
std::optional<FileStamp> keptStamp(const QString& dataFolder)
{
    const QString path = CheckedStampPath(dataFolder);
    const QFileInfo info(path);
    // A symbolic link or a file over the size limit is refused rather than followed or read.
    if (!info.isFile() || info.isSymLink() || info.size() > LargestStampFile)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return stampOfText(file.read(LargestStampFile));
}

// An empty regular journal holds nothing; any non-empty one, or a non-file under that name, counts
// as holding changes.
bool holdsChanges(const QString& journal)
{
    const QFileInfo info(journal);
    return info.exists() && (!info.isFile() || info.size() > 0);
}

} // namespace

std::optional<FileStamp> StampOf(const QString& path)
{
    const QString resolved = ResolvedPath(path);
    for (const QString& suffix : OpenJournalSuffixes) {
        if (holdsChanges(resolved + suffix))
            return std::nullopt;
    }
    const std::optional<FileIdentity> identity = IdentityOf(resolved);
    if (!identity)
        return std::nullopt;
    FileStamp stamp;
    stamp.path = resolved;
    stamp.identity = identity->key;
#ifdef Q_OS_WIN
    const QFileInfo info(resolved);
    if (!info.isFile())
        return std::nullopt;
    stamp.size = info.size();
    // Windows times come in milliseconds and are scaled to nanoseconds, so their last six digits
    // are always zero.
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#else
    struct stat info = {};
    if (::stat(QFile::encodeName(resolved).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    constexpr qint64 NsPerSecond = 1000000000;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * NsPerSecond + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * NsPerSecond + info.st_ctim.tv_nsec;
#endif
    return stamp;
}

QString CheckedStampPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(StampFileName);
}

bool IsUnchangedSinceCheck(const QString& dataFolder, const QString& path)
{
    const std::optional<FileStamp> now = StampOf(path);
    // The check on `now` is needed because two empty optionals compare equal: without it, a
    // missing file and a missing stamp would count as unchanged.
    return now && now == keptStamp(dataFolder);
}

bool RecordCheckedStamp(const QString& dataFolder, const QString& path, QString* error)
{
    const std::optional<FileStamp> now = StampOf(path);
    if (!now) {
        if (error)
            *error =
                QStringLiteral("数据库文件不在或仍有未写入的日志：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // The same stamp is kept already, so the file is not rewritten.
    if (now == keptStamp(dataFolder))
        return true;
    return platform::WriteFileSafely(CheckedStampPath(dataFolder), textOf(*now), true, error);
}

} // namespace vantrel
