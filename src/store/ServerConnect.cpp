// The program's connection to an attendance book on a PostgreSQL server (DbConnection, RecordSet.h).

#include "store/ServerConnect.h"

#include "store/RecordSet.h"
#include "store/ServerSchema.h"
#include "store/StoreEngine.h"

#include <QDir>
#include <QFileInfo>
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
// The system's certificate authorities as one file (Debian's ca-certificates); the client library
// of PostgreSQL 15 has no name for the system's store.
const QString SystemCaFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
// A file of authorities' certificates is a few hundred kilobytes at most.
constexpr qint64 LargestCaFile = 4 * 1024 * 1024;

// A value of the connection text, quoted as the client library reads it. The driver turns every
// ';' into a space, which only ever changes a quoted value (CheckCaFile refuses such paths).
QString quoted(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

// The file the server's certificate is checked against: the user's choice, else the system's.
QString trustedAuthorities(const ServerAddress& address)
{
    if (!address.caFile.isEmpty())
        return QFileInfo(address.caFile).canonicalFilePath();
    return QFileInfo(SystemCaFile).isFile() ? SystemCaFile : QString();
}

QString tlsOptions(const ServerAddress& address)
{
    if (!address.requireTls || IsThisMachine(address.host))
        return QStringLiteral("sslmode=prefer");
    QString options = QStringLiteral("sslmode=verify-full");
    const QString authorities = trustedAuthorities(address);
    if (!authorities.isEmpty())
        options += QStringLiteral(";sslrootcert=") + quoted(authorities);
    return options;
}

} // namespace

bool IsThisMachine(const QString& host)
{
    return host.isEmpty() || host.startsWith(u'/') || host == QLatin1String("localhost") ||
           host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

QString ServerConnectOptions(const ServerAddress& address)
{
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;keepalives_interval=%3;"
                          "keepalives_count=%4;tcp_user_timeout=%5;%6")
        .arg(ConnectTimeoutSeconds)
        .arg(KeepaliveIdleSeconds)
        .arg(KeepaliveIntervalSeconds)
        .arg(KeepaliveCount)
        .arg(TcpUserTimeoutMs)
        .arg(tlsOptions(address));
}

bool CheckCaFile(const QString& path, QString* error)
{
    if (path.isEmpty())
        return true;
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.exists())
        return Fail(error, QStringLiteral("找不到证书机构文件 %1。").arg(shown));
    const QFileInfo target(file.canonicalFilePath());
    if (!target.isFile())
        return Fail(error, QStringLiteral("证书机构文件 %1 不是普通文件。").arg(shown));
    if (target.size() > LargestCaFile)
        return Fail(error, QStringLiteral("证书机构文件 %1 太大（超过 4 MB），不像证书文件。").arg(shown));
    if (target.filePath().contains(u';'))
        return Fail(
            error,
            QStringLiteral("证书机构文件的路径 %1 含有分号，无法使用，请把文件放到别的文件夹。").arg(shown));
    return true;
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
    QString caError;
    if (address.requireTls && !CheckCaFile(address.caFile, &caError))
        return Failed(failure, StoreFault::Untrusted, caError);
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
