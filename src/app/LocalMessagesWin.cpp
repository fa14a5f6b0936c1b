/*
 * On Windows, carries one-line messages over a local pipe that only this user may open. The
 * listener waits on each connection until a whole line or LongestLocalMessage bytes have arrived.
 * It then reads one line, drops the connection and emits only a line ending in '\n'.
 * SendLocalMessage connects, writes and waits for the bytes to be handed over.
 */
#include "app/LocalMessages.h"

#ifdef Q_OS_WIN

#include "store/RecordSet.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace vantrel
{

LocalMessageListener::LocalMessageListener(QObject* parent) : QObject(parent) {}

LocalMessageListener::~LocalMessageListener() = default;

bool LocalMessageListener::listen(const QString& name, QString* error)
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Clears what an ended program left under the name, so listen() is not refused.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return Fail(error, m_server->errorString());
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Waits for more bytes until a line is complete or the size limit is reached.
                if (!socket->canReadLine() && socket->bytesAvailable() < LongestLocalMessage)
                    return;
                const QByteArray message = socket->readLine(LongestLocalMessage + 1);
                socket->disconnectFromServer();
                if (message.endsWith('\n'))
                    emit received(message);
            });
        }
    });
    return true;
}

bool SendLocalMessage(const QString& name, const QByteArray& message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(message);
    return socket.waitForBytesWritten(timeoutMs);
}

} // namespace vantrel

#endif
