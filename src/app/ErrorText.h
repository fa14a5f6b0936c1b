#pragma once

// The texts the windows show when a file cannot be written or the database refuses a change:
// first, in plain Chinese, what happened and what the user can do; the technical detail after,
// in brackets on a line of its own. The database's sentences are the store's own (StoreError.h),
// since the store words the errors it reports; the file sentences are here.

#include "store/StoreError.h"

#include <QFileDevice>
#include <QString>

namespace vantrel
{

// A failed database operation of the given kind, explained; `detail` is SQLite's own wording.
QString UserErrorText(StoreFault fault, const QString& detail);

// A failed file operation of the given kind, explained; `detail` is the system's own wording.
QString FileErrorText(QFileDevice::FileError fault, const QString& detail);

} // namespace vantrel
