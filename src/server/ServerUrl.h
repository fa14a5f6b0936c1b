#pragma once

// The address of a server book written as one line, as `--server` takes it:
// postgresql://user@host[:port]/database[?sslmode=disable|require|verify-full][&sslrootcert=FILE]

#include "store/ServerAddress.h"

#include <QString>

namespace vantrel
{

// Reads `url` into `address`. A password in the URL is refused (PasswordInUrlText): a command
// line is readable by every local user. sslmode=disable turns TLS off (the caller confirms it);
// require and verify-full both verify the server's certificate and name; sslrootcert names the
// file of trusted certificate authorities. Special characters in the parts are percent-encoded
// (a Unix socket folder as host: %2Frun%2Fpostgresql). False, with a Chinese sentence in `error`,
// when the text is no such address.
bool ParseServerUrl(const QString& url, ServerAddress* address, QString* error);

// Why a URL may not carry a password, and the ways to give one instead.
QString PasswordInUrlText();

// The address as the user reads it, without the password: "user@host:port/database".
QString ServerAddressText(const ServerAddress& address);

} // namespace vantrel
