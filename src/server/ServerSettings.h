#pragma once

// Where the program finds its server book: a small file in the user's config folder, readable
// by the user alone. It never holds a password: a kept one is in the desktop's secret store
// (server/ServerSecrets.h).

#include "store/ServerAddress.h"

#include <QString>
#include <optional>

namespace vantrel
{

// The settings file in `configFolder` (the user's config folder for the program).
QString ServerSettingsFile(const QString& configFolder);

// Reads the address start-up opens; nothing (and true) when no address is saved or the user went
// back to the local file. False, with a Chinese
// sentence in `error`, when the file cannot be read or is no settings file of the program.
bool LoadServerAddress(const QString& path, std::optional<ServerAddress>* address, QString* error);

// The address saved last, also one start-up no longer opens (the first values of the forms that
// name a server); an empty address when none can be read.
ServerAddress LastServerAddress(const QString& configFolder);

// Keeps the saved address for the forms only: start-up no longer opens it, and a kept password is
// dropped from the secret store. True, with nothing written, when no address is saved.
bool ForgetServerAtStartUp(const QString& path, QString* error);

// Writes the address through the platform's file service (whole or not at all, 0600), never with
// its password. The folder is created when missing.
bool SaveServerAddress(const QString& path, const ServerAddress& address, QString* error);

// Older versions kept a password in the settings file itself: moves such a password into the
// desktop's secret store and writes the file again without it. When the store cannot take it the
// password is removed all the same and `notice` says so (the user types it at the next
// connection); `password` (when given) receives it for this run. False, with `notice` saying why,
// when the file cannot be written again.
bool MovePasswordOutOfSettings(const QString& path, QString* notice, QString* password = nullptr);

} // namespace vantrel
