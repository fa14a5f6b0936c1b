#pragma once

#include <QString>
#include <optional>

namespace vantrel::platform
{

// The desktop's store of secrets (on Linux the Secret Service of the session, through libsecret,
// which is loaded at the first use: runs that never use a secret never load it). Each secret is
// kept under a key of the program's own (one per server login).
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // Keeps `secret` under `key`, replacing one kept before; `label` is what the desktop's password
    // manager shows. False, with a Chinese sentence in `error`, when no store takes it.
    virtual bool store(const QString& key, const QString& label, const QString& secret, QString* error) = 0;
    // The secret kept under `key`; nothing when none is kept or the store cannot be reached
    // (`error` then says why).
    virtual std::optional<QString> lookup(const QString& key, QString* error) = 0;
    // Removes the secret kept under `key`; true also when none was kept.
    virtual bool remove(const QString& key, QString* error) = 0;

    static SecretStore& instance();
};

} // namespace vantrel::platform
