#pragma once

// An unencrypted connection to another machine happens only when the user confirmed it, whether
// it was chosen in a window or on the command line (?sslmode=disable).

#include "store/ServerAddress.h"

#include <QString>

namespace vantrel
{

// Whether `address` goes unencrypted to another machine (and so needs the user's confirmation).
bool IsPlainToOtherMachine(const ServerAddress& address);

// The question that asks the user to confirm an unencrypted connection to `host`.
QString PlainConnectionQuestion(const QString& host);

} // namespace vantrel
