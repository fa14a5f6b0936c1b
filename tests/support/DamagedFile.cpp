/*
 * Corrupts a SQLite file on purpose. It first uses a temporary connection to checkpoint the
 * write-ahead log and to learn the page size and the root page of table `who`. It then overwrites
 * that one page through a plain file handle.
 */
#include "support/DamagedFile.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace vantrel::test
{
namespace
{

// The page number counts from 1, as sqlite_master gives it; the size is in bytes.
struct TablePage {
    qint64 number = 0;
    qint64 size = 0;
};

// Checkpoints the write-ahead log into the file and finds where table `who` begins.
bool findWhoRootPage(const QString& path, TablePage* page, QString* error)
{
    // The pointer's address makes the connection name distinct from other connections in use at
    // the same time.
    const QString name = QStringLiteral("damage-%1").arg(quintptr(page));
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        // A TRUNCATE checkpoint moves committed pages out of the log into the file, so the raw
        // overwrite hits data that SQLite will read.
        found = db.open() && q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) &&
                q.exec(QStringLiteral("PRAGMA page_size")) && q.next();
        if (found)
            page->size = q.value(0).toLongLong();
        found = found && q.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
        q.addBindValue(QStringLiteral("who"));
        found = found && q.exec() && q.next();
        if (found)
            page->number = q.value(0).toLongLong();
        else if (error)
            *error = q.lastError().text() + db.lastError().text();
        db.close();
    }
    // The database and query objects must be gone before the connection is removed, which is why
    // they live in the inner block.
    QSqlDatabase::removeDatabase(name);
    return found;
}

} // namespace

bool DamageDatabaseFile(const QString& path, QString* error)
{
    TablePage page;
    if (!findWhoRootPage(path, &page, error))
        return false;
    QFile file(path);
    // Page 1 starts at byte 0, so with 4096-byte pages page 3 starts at byte 8192.
    if (!file.open(QIODevice::ReadWrite) || !file.seek((page.number - 1) * page.size)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Success requires that the whole page was written and flushed.
    return file.write(QByteArray(int(page.size), '\x5a')) == page.size && file.flush();
}

} // namespace vantrel::test
