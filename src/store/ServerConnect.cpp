// The program's connection to an attendance book on a PostgreSQL server (DbConnection, RecordSet.h).

#include "store/ServerConnect.h"

#include "store/RecordSet.h"
#include "store/ServerSchema.h"
#include "store/StoreEngine.h"

#include <QSqlError>

namespace vantrel
{
namespace
{

const QString PostgresDriver = QStringLiteral("QPSQL");
// Seconds a connection attempt may take before the server counts as unreachable.
constexpr int ConnectTimeoutSeconds = 5;
// TCP keepalives: the first probe after this many idle seconds, then one every few seconds; the
// connection counts as dead after the last unanswered one.
constexpr int KeepaliveIdleSeconds = 10;
constexpr int KeepaliveIntervalSeconds = 5;
constexpr int KeepaliveCount = 3;
// Milliseconds sent data may stay unacknowledged before the connection counts as dead.
constexpr int TcpUserTimeoutMs = 15000;

} // namespace

bool IsThisMachine(const QString& host)
{
    return host.isEmpty() || host.startsWith(u'/') || host == QLatin1String("localhost") ||
           host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

QString ServerConnectOptions(const ServerAddress& address)
{
    const bool requireTls = address.requireTls && !IsThisMachine(address.host);
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=%3;"
                          "keepalives_count=%4;tcp_user_timeout=%5;sslmode=%6")
        .arg(ConnectTimeoutSeconds)
        .arg(KeepaliveIdleSeconds)
        .arg(KeepaliveIntervalSeconds)
        .arg(KeepaliveCount)
        .arg(TcpUserTimeoutMs)
        .arg(requireTls ? QStringLiteral("require") : QStringLiteral("prefer"));
}

void SetServerAddress(QSqlDatabase& db, const ServerAddress& address)
{
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    db.setPassword(address.password);
    db.setConnectOptions(ServerConnectOptions(address));
}

bool DbConnection::connectServer(const ServerAddress& address, StoreFailure* failure)
{
    QSqlDatabase db = connectionOn(PostgresDriver);
    db.close();
    SetServerAddress(db, address);
    if (!db.open())
        return Failed(failure, db.lastError());
    if (!PrepareServerSchema(db, failure)) {
        db.close();
        return false;
    }
    m_access = StoreAccess::ReadWrite;
    return true;
}

StoreEngine DbConnection::engine() const
{
    return EngineOf(database());
}

} // namespace vantrel
