#pragma once

// Opening the attendance database file: read-write where the file and its folder allow, else
// read-only, with every failure of the open and the first query told apart (StoreError.h).

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>

namespace vantrel
{

enum class StoreAccess { ReadWrite, ReadOnly };

// How long a connection waits for another one's write lock before reporting the file locked.
constexpr int StoreBusyTimeoutMs = 5000;

// Opens `db` (an added, closed connection of the QSQLITE driver) on the existing file at `path`
// and reads its user_version into `version`. When the file or its folder cannot be written, the
// file is opened read-only: through its side files where they exist, else as an unchanging file
// (a folder that cannot be written cannot hold new side files, and nothing else can change the
// file there). `access` says which it got. False, with the fault and SQLite's words, when the file
// cannot be read at all.
bool OpenStoreFile(QSqlDatabase db, const QString& path, StoreAccess* access, int* version,
                   StoreFailure* failure);

// Whether the file at `path` and its folder can be written.
bool StoreFileIsWritable(const QString& path);

} // namespace vantrel
