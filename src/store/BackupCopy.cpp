#include "store/BackupCopy.h"

#include "platform/SafeFiles.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <filesystem>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vantrel
{
namespace
{

const QString QuickCheckPassed = QStringLiteral("ok");
// The journal SQLite keeps beside a copy while writing it.
const QString PartialJournalSuffix = QStringLiteral("-journal");

// A connection of its own, opened on construction and removed on destruction, so that it can
// live on any thread.
class OwnConnection
{
public:
    OwnConnection(const QString& path, bool readOnly)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("vantrel-copy-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!QFileInfo(path).isFile())
            m_error = QStringLiteral("文件不存在：%1").arg(path);
        else if (!db.open())
            m_error = db.lastError().text();
    }
    ~OwnConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    bool isOpen() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_error;
};

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// Flushes the finished copy to the disk before it takes the target's name, so that a crash
// cannot leave a named backup whose pages never reached the disk.
bool syncToDisk(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(error, file.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    return true;
}

// Renames `partial` to `target` in one step, replacing a file already there.
bool replaceWith(const QString& partial, const QString& target, QString* error)
{
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(target).toStdString(),
                            failure);
    if (failure)
        return fail(error, QString::fromLocal8Bit(failure.message()));
    return true;
}

} // namespace

QString PartialCopyName(const QString& target)
{
    return target + PartialCopySuffix;
}

int RemovePartialCopies(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    // With the journal SQLite may have kept beside an unfinished copy. The names are matched here,
    // as name filters would (ignoring case), without compiling them into patterns: this runs at
    // every start.
    const QString journal = PartialCopySuffix + PartialJournalSuffix;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const bool partial = name.endsWith(PartialCopySuffix, Qt::CaseInsensitive) ||
                             name.endsWith(journal, Qt::CaseInsensitive);
        if (partial && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

bool MakeBackupCopy(const QString& source, const QString& target, QString* error)
{
    const QString partial = PartialCopyName(target);
    const QFileInfo leftover(partial);
    if ((leftover.exists() || leftover.isSymLink()) && !QFile::remove(partial))
        return fail(error, QStringLiteral("无法删除上次未完成的副本：%1").arg(partial));
    // A journal left beside it would be played back into the new copy.
    QFile::remove(partial + PartialJournalSuffix);
    // VACUUM INTO fills an empty file it finds and keeps its rights: the copy is private before
    // its first byte.
    if (!platform::CreatePrivateFile(partial, error))
        return false;
    {
        OwnConnection connection(source, true);
        if (!connection.isOpen()) {
            QFile::remove(partial);
            return fail(error, connection.error());
        }
        QSqlQuery vacuum(connection.database());
        vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
        vacuum.addBindValue(partial);
        if (!vacuum.exec()) {
            const QString reason = vacuum.lastError().text();
            QFile::remove(partial);
            return fail(error, reason);
        }
    }
    if (!syncToDisk(partial, error) || !replaceWith(partial, target, error)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool QuickCheck(const QString& path, QString* error)
{
    OwnConnection connection(path, true);
    if (!connection.isOpen())
        return fail(error, connection.error());
    QSqlQuery check(connection.database());
    // The argument is the most problems listed: the first few say enough.
    if (!check.exec(QStringLiteral("PRAGMA quick_check(5)")))
        return fail(error, check.lastError().text());
    QStringList problems;
    while (check.next())
        problems.append(check.value(0).toString());
    if (problems == QStringList{QuickCheckPassed})
        return true;
    return fail(error, problems.join(u'\n'));
}

qint64 CountRecords(const QString& path, QString* error)
{
    OwnConnection connection(path, true);
    if (!connection.isOpen()) {
        fail(error, connection.error());
        return -1;
    }
    QSqlQuery count(connection.database());
    if (!count.exec(QStringLiteral("SELECT count(*) FROM who")) || !count.next()) {
        fail(error, count.lastError().text());
        return -1;
    }
    return count.value(0).toLongLong();
}

} // namespace vantrel
