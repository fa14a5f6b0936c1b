#pragma once

// A server password the user chose to keep (保存密码) lives in the desktop's secret store, under
// the login it belongs to, never in a file of the program.

#include "store/ServerAddress.h"

#include <QString>

namespace vantrel
{

// The key of the password for the login of `address`: "user@host:port/database".
QString ServerPasswordKey(const ServerAddress& address);

// Keeps the password of `address` in the secret store. False, with a Chinese sentence in `error`,
// when the store cannot take it (none running, locked, no libsecret).
bool KeepServerPassword(const ServerAddress& address, QString* error);

// When `address` says its password is kept and holds none, fills it in from the secret store.
// Left empty when none can be read: the client library's own sources (PGPASSWORD, .pgpass) and
// the password prompt come next.
void FillKeptPassword(ServerAddress* address);

// Removes a kept password of the login of `address`, if any; the store's failures are ignored
// (a store that cannot be reached holds nothing to remove).
void ForgetServerPassword(const ServerAddress& address);

// Keeps the password of `address` when its keepPassword says so, after a connection succeeded
// with it; otherwise forgets one kept before (`wasKept`: the saved settings said one was kept, so
// a run that never kept one never reaches the store). False, with `notice` saying so, when the
// password was to be kept and could not be: `address` then says it is not kept (keepPassword
// false), and the connection is unaffected.
bool StoreServerPasswordChoice(ServerAddress* address, bool wasKept, QString* notice);

} // namespace vantrel
