#pragma once

// The address of a server book written as one line, as `--server` takes it:
// postgresql://user[:password]@host[:port]/database[?sslmode=disable]

#include "store/ServerAddress.h"

#include <QString>

namespace vantrel
{

// Reads `url` into `address`. A password in the URL is used for the run, never kept
// (keepPassword stays false). sslmode=disable turns TLS off; sslmode=require keeps it. Special
// characters in the parts are percent-encoded (a Unix socket folder as host: %2Frun%2Fpostgresql).
// False, with a Chinese sentence in `error`, when the text is no such address.
bool ParseServerUrl(const QString& url, ServerAddress* address, QString* error);

// The address as the user reads it, without the password: "user@host:port/database".
QString ServerAddressText(const ServerAddress& address);

} // namespace vantrel
