#include "server/ServerProbe.h"

#include <QDir>
#include <QLocalSocket>
#include <QTcpSocket>

namespace vantrel
{

ServerProbe::ServerProbe(QObject* parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(false); });
}

QString ServerSocketPath(const QString& folder, int port)
{
    return QDir(folder).filePath(QStringLiteral(".s.PGSQL.%1").arg(port));
}

void ServerProbe::start(const ServerAddress& address, int timeoutMs)
{
    delete m_socket;
    if (address.host.startsWith(u'/')) {
        auto* socket = new QLocalSocket(this);
        m_socket = socket;
        connect(socket, &QLocalSocket::connected, this, [this] { finish(true); });
        connect(socket, &QLocalSocket::errorOccurred, this, [this] { finish(false); });
        socket->connectToServer(ServerSocketPath(address.host, address.port));
    } else {
        auto* socket = new QTcpSocket(this);
        m_socket = socket;
        connect(socket, &QTcpSocket::connected, this, [this] { finish(true); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
        socket->connectToHost(address.host, quint16(address.port));
    }
    m_timeout.start(timeoutMs);
}

void ServerProbe::finish(bool reachable)
{
    if (!m_socket)
        return;
    m_timeout.stop();
    m_socket->disconnect(this);
    m_socket->deleteLater();
    m_socket = nullptr;
    emit finished(reachable);
}

} // namespace vantrel
