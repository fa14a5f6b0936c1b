#include "store/StoreOpen.h"

#include "store/SqlSupport.h"

#include <QFileInfo>

namespace vantrel
{
namespace
{

const QString BusyTimeoutOption = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(StoreBusyTimeoutMs);
const QString ReadOnlyOptions = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;") + BusyTimeoutOption;

bool isAccessFault(StoreFault fault)
{
    return fault == StoreFault::ReadOnlyFile || fault == StoreFault::ReadOnlyFolder;
}

// Whether the file has a write-ahead log holding changes not yet copied into it.
bool hasPendingLog(const QString& path)
{
    return QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

// Opens `db` as `name` with `options` and reads the version; on failure the connection is closed.
bool tryOpen(QSqlDatabase db, const QString& name, const QString& options, const QString& path, int* version,
             StoreFailure* failure)
{
    db.close();
    db.setDatabaseName(name);
    db.setConnectOptions(options);
    QSqlError error;
    if (!db.open())
        error = db.lastError();
    else if (ReadUserVersion(db, version, &error))
        return true;
    db.close();
    return Failed(failure, ClassifyFileError(error, path), error.text());
}

} // namespace

bool StoreFileIsWritable(const QString& path)
{
    return QFileInfo(path).isWritable() && FolderOfFileIsWritable(path);
}

bool OpenStoreFile(QSqlDatabase db, const QString& path, StoreAccess* access, int* version,
                   StoreFailure* failure)
{
    if (!QFileInfo::exists(path))
        return Failed(failure, StoreFault::Missing, path);
    if (StoreFileIsWritable(path)) {
        *access = StoreAccess::ReadWrite;
        StoreFailure readWriteFailure;
        if (tryOpen(db, path, BusyTimeoutOption, path, version, &readWriteFailure))
            return true;
        if (!isAccessFault(readWriteFailure.fault)) {
            if (failure)
                *failure = readWriteFailure;
            return false;
        }
    }
    *access = StoreAccess::ReadOnly;
    StoreFailure readOnlyFailure;
    if (tryOpen(db, SqliteUri(path, QStringLiteral("mode=ro")), ReadOnlyOptions, path, version,
                &readOnlyFailure))
        return true;
    // Without side files and a folder to make them in, an unchanging file can still be read;
    // not when a log holds changes the file itself lacks.
    if (isAccessFault(readOnlyFailure.fault) && !hasPendingLog(path) &&
        tryOpen(db, SqliteUri(path, QStringLiteral("immutable=1")), ReadOnlyOptions, path, version,
                &readOnlyFailure))
        return true;
    if (failure)
        *failure = readOnlyFailure;
    return false;
}

} // namespace vantrel
