/*
 * Keeps, reads and drops a server password in the platform's secret store, always under the
 * address text, so one login maps to one entry. StoreServerPasswordChoice decides between keeping
 * and forgetting once a connection has worked.
 */
#include "server/ServerSecrets.h"

#include "platform/SecretStore.h"
#include "server/ServerUrl.h"

namespace vantrel
{

QString ServerPasswordKey(const ServerAddress& address)
{
    return ServerAddressText(address);
}

bool KeepServerPassword(const ServerAddress& address, QString* error)
{
    // The label is only what the store shows to the user; lookups and removal go by the key alone.
    const QString label = QStringLiteral("Vantrel 服务器密码 %1").arg(ServerAddressText(address));
    return platform::SecretStore::instance().store(ServerPasswordKey(address), label, address.password,
                                                   error);
}

void FillKeptPassword(ServerAddress* address)
{
    // A password already present, typed or moved out of the settings file, wins over the store,
    // and an address not marked kept never reaches the store; a failed lookup leaves the password
    // empty and its error is dropped.
    if (!address->keepPassword || !address->password.isEmpty())
        return;
    QString error;
    address->password =
        platform::SecretStore::instance().lookup(ServerPasswordKey(*address), &error).value_or(QString());
}

void ForgetServerPassword(const ServerAddress& address)
{
    QString error;
    platform::SecretStore::instance().remove(ServerPasswordKey(address), &error);
}

bool StoreServerPasswordChoice(ServerAddress* address, bool wasKept, QString* notice)
{
    // An empty password is never stored: keepPassword is cleared instead.
    if (!address->keepPassword || address->password.isEmpty()) {
        address->keepPassword = false;
        if (wasKept)
            ForgetServerPassword(*address);
        return true;
    }
    QString why;
    if (KeepServerPassword(*address, &why))
        return true;
    address->keepPassword = false;
    if (notice)
        *notice = QStringLiteral("密码无法保存：%1\n这次的连接不受影响；下次连接时需要再输入密码。").arg(why);
    return false;
}

} // namespace vantrel
