/*
 * Keeps a server-backed AttendanceBook listening on the change channel and brings it back after
 * the connection drops. start() subscribes and starts a 200 ms timer that only checks whether the
 * book is still open. Once it is not, lose() drops the connection, signals the loss and probes the
 * saved address. A reachable server leads to reconnect() and an unreachable one to a message;
 * while still disconnected, the single-shot retry timer probes again. Notifications on other
 * channels or from this connection itself are ignored, and known payloads become changed()
 * signals.
 */
#include "server/LiveLink.h"

#include "model/AttendanceBook.h"
#include "server/ServerProbe.h"
#include "store/RecordSet.h"
#include "store/ServerSchema.h"

#include <QSqlError>

namespace vantrel
{
namespace
{

// How often the connection's state is looked at: the driver learns of a closed connection as soon
// as the server's socket says so; this only reads what it learnt (no round trip to the server).
constexpr int WatchMs = 200;

} // namespace

LiveLink::LiveLink(AttendanceBook& book, QObject* parent)
    : QObject(parent), m_book(book), m_address(book.server().value_or(ServerAddress{})),
      m_probe(new ServerProbe(this))
{
    m_watch.setInterval(WatchMs);
    connect(&m_watch, &QTimer::timeout, this, &LiveLink::checkConnection);
    m_retry.setInterval(RetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &LiveLink::tryAgain);
    connect(m_probe, &ServerProbe::finished, this, [this](bool reachable) {
        if (reachable)
            reconnect();
        else
            emit reconnectFailed(QStringLiteral("服务器 %1 暂时连不上。").arg(m_address.host));
        if (!m_connected)
            m_retry.start();
    });
    // Subscribed before the book reads anew, so that no change made from then on goes unheard.
    connect(&m_book, &AttendanceBook::reconnected, this, [this] {
        // The subscribe error is kept in m_listenError, which reconnect() reads once the book's
        // reconnect has returned.
        m_listenError.clear();
        listen(&m_listenError);
    });
}

LiveLink::~LiveLink()
{
    QSqlDatabase db = m_book.database();
    // Unsubscribes only while connected, open and actually subscribed to the channel.
    if (m_connected && db.isOpen() &&
        db.driver()->subscribedToNotifications().contains(ServerChangeChannel()))
        db.driver()->unsubscribeFromNotification(ServerChangeChannel());
}

bool LiveLink::start(QString* error)
{
    if (!listen(error))
        return false;
    m_watch.start();
    return true;
}

bool LiveLink::listen(QString* error)
{
    QSqlDriver* driver = m_book.database().driver();
    if (!driver->subscribeToNotification(ServerChangeChannel()))
        return Fail(error, driver->lastError().text());
    // UniqueConnection keeps repeated listen() calls from connecting the same driver twice, so
    // each notice is emitted once.
    connect(driver, &QSqlDriver::notification, this, &LiveLink::notified, Qt::UniqueConnection);
    return true;
}

void LiveLink::notified(const QString& channel, QSqlDriver::NotificationSource source,
                        const QVariant& payload)
{
    // SelfSource notices come from this connection's own changes.
    if (channel != ServerChangeChannel() || source == QSqlDriver::SelfSource)
        return;
    if (const std::optional<ChangeNotice> notice = ReadChangeNotice(payload.toString()))
        emit changed(*notice);
}

void LiveLink::checkConnection()
{
    // Only the book's open state is read.
    if (m_connected && !m_book.isOpen())
        lose();
}

void LiveLink::lose()
{
    m_connected = false;
    // The watch stays stopped until reconnect() succeeds, so each loss runs lose() once.
    m_watch.stop();
    m_book.dropLostConnection();
    emit connectionLost();
    tryAgain();
}

void LiveLink::tryAgain()
{
    // The probe's finished handler, set in the constructor, decides between reconnecting and
    // retrying.
    m_probe->start(m_address, ProbeTimeoutMs);
}

void LiveLink::reconnect()
{
    StoreFailure failure;
    m_listenError.clear();
    if (!m_book.reconnect(&failure)) {
        emit reconnectFailed(StoreFaultText(failure));
        return;
    }
    // A failed resubscription counts as a failed reconnect: the link stays disconnected and the
    // probe handler starts the retry timer again.
    if (!m_listenError.isEmpty()) {
        emit reconnectFailed(m_listenError);
        return;
    }
    m_connected = true;
    m_watch.start();
    emit reconnected();
}

} // namespace vantrel
