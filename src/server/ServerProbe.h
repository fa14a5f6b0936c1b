#pragma once

// Finds out, without holding up the window, whether a server answers at an address (host and
// port, or the Unix socket in a socket folder): the client library's ping, run on a worker thread.
// The library is the one the database driver loads; it is looked up when the first try starts.

#include "store/ServerAddress.h"

#include <QObject>
#include <QTimer>

namespace vantrel
{

class ServerProbe : public QObject
{
    Q_OBJECT
public:
    explicit ServerProbe(QObject* parent);

    // Starts a try (the answer of any running one is dropped); finished() follows within
    // `timeoutMs`, false when the server did not answer by then.
    void start(const ServerAddress& address, int timeoutMs);

signals:
    void finished(bool reachable);

private:
    void finish(quint64 attempt, bool reachable);

    quint64 m_attempt = 0;
    bool m_running = false;
    QTimer m_timeout;
};

} // namespace vantrel
