#pragma once

// The program's live link to a server book: it listens on the change channel of the book's
// connection and says what another PC changed; it notices a lost connection and asks the book to
// connect again until the server answers. The connection is the book's: the link never opens or
// re-points it. Widget-free: the window decides what to show.

#include "server/ChangeNotice.h"
#include "store/ServerAddress.h"

#include <QObject>
#include <QSqlDriver>
#include <QTimer>

namespace vantrel
{

class AttendanceBook;
class ServerProbe;

class LiveLink : public QObject
{
    Q_OBJECT
public:
    // How often a lost connection is tried again, and how long one try may wait for the server.
    static constexpr int RetryMs = 3000;
    static constexpr int ProbeTimeoutMs = 5000;

    // `book` must be open on a server (its server()) and outlive the link.
    LiveLink(AttendanceBook& book, QObject* parent);
    ~LiveLink() override;

    // Listens on the change channel; false, with the driver's words, when the server refused.
    bool start(QString* error);
    const ServerAddress& address() const { return m_address; }
    bool isConnected() const { return m_connected; }
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }

signals:
    // Another PC (not this program's own connection) changed the book.
    void changed(const ChangeNotice& notice);
    // The connection to the server was lost; the link keeps asking the book to connect again.
    void connectionLost();
    // A try to connect again failed; `reason` in Chinese.
    void reconnectFailed(const QString& reason);
    // The book's connection is open on the server again and the link listens on it (the book has
    // read everything anew: changes made meanwhile were not announced).
    void reconnected();

private:
    void notified(const QString& channel, QSqlDriver::NotificationSource source, const QVariant& payload);
    bool listen(QString* error);
    void checkConnection();
    void lose();
    void tryAgain();
    void reconnect();

    AttendanceBook& m_book;
    ServerAddress m_address;
    bool m_connected = true;
    // Why listening on the connection the book opened again failed; empty when it did not.
    QString m_listenError;
    QTimer m_watch;
    QTimer m_retry;
    ServerProbe* m_probe = nullptr;
};

} // namespace vantrel
