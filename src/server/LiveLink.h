#pragma once

// The program's live link to a server book: it listens on the change channel of the program's
// connection and says what another PC changed; it notices a lost connection and connects again.
// Widget-free: the window decides what to show.

#include "server/ChangeNotice.h"
#include "store/ServerAddress.h"

#include <QObject>
#include <QSqlDriver>
#include <QTimer>

namespace vantrel
{

class DbConnection;
class ServerProbe;

class LiveLink : public QObject
{
    Q_OBJECT
public:
    // How often a lost connection is tried again, and how long one try may wait for the server.
    static constexpr int RetryMs = 3000;
    static constexpr int ProbeTimeoutMs = 5000;

    // `connection` must be open on the server at `address` and outlive the link.
    LiveLink(DbConnection& connection, const ServerAddress& address, QObject* parent);
    ~LiveLink() override;

    // Listens on the change channel; false, with the driver's words, when the server refused.
    bool start(QString* error);
    const ServerAddress& address() const { return m_address; }
    bool isConnected() const { return m_connected; }
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

signals:
    // Another PC (not this program's own connection) changed the book.
    void changed(const ChangeNotice& notice);
    // The connection to the server was lost; the link keeps trying to connect again.
    void connectionLost();
    // A try to connect again failed; `reason` in Chinese.
    void reconnectFailed(const QString& reason);
    // The program's connection is open on the server again (the record set must be bound anew and
    // everything read again: changes made meanwhile were not announced).
    void reconnected();

private:
    void notified(const QString& channel, QSqlDriver::NotificationSource source, const QVariant& payload);
    bool listen(QString* error);
    void checkConnection();
    void lose();
    void tryAgain();
    void reconnect();

    DbConnection& m_connection;
    ServerAddress m_address;
    bool m_connected = true;
    QTimer m_watch;
    QTimer m_retry;
    ServerProbe* m_probe = nullptr;
};

} // namespace vantrel
