#pragma once

// The texts the windows show when a file cannot be written or the database refuses a change:
// first, in plain Chinese, what happened and what the user can do; the technical detail after.

#include <QFileDevice>
#include <QString>

namespace vantrel
{

// A failed file operation of the given kind, explained; `detail` is the system's own wording.
QString FileErrorText(QFileDevice::FileError fault, const QString& detail);

// Joins an explanation and the technical detail into one message text.
QString WithDetail(const QString& explanation, const QString& detail);

} // namespace vantrel
