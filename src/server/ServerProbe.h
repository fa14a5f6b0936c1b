#pragma once

// Finds out, without holding up the window, whether a server accepts connections at an address:
// a TCP connection to host and port, or the Unix socket in a socket folder.

#include "store/ServerAddress.h"

#include <QObject>
#include <QTimer>

class QIODevice;

namespace vantrel
{

class ServerProbe : public QObject
{
    Q_OBJECT
public:
    explicit ServerProbe(QObject* parent);

    // Starts a try (ending any running one); finished() follows within `timeoutMs`.
    void start(const ServerAddress& address, int timeoutMs);

signals:
    void finished(bool reachable);

private:
    void finish(bool reachable);

    QIODevice* m_socket = nullptr;
    QTimer m_timeout;
};

// The path of the Unix socket of a server listening in `folder` on `port`.
QString ServerSocketPath(const QString& folder, int port);

} // namespace vantrel
