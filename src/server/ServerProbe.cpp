#include "server/ServerProbe.h"

#include <QLibrary>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

namespace vantrel
{
namespace
{

// The client library's ping (a stable part of its interface): 0 when the server answered, even
// with a refusal of the login; other values for no answer or no try.
using PingFunction = int (*)(const char* connectionText);
constexpr int PingAnswered = 0;

PingFunction pingFunction()
{
#ifdef Q_OS_WIN
    QLibrary library(QStringLiteral("libpq"));
#else
    QLibrary library(QStringLiteral("pq"), 5);
#endif
    // Loaded already when the driver connected once; a library stays loaded after QLibrary is gone.
    return reinterpret_cast<PingFunction>(library.resolve("PQping"));
}

QByteArray quoted(const QString& value)
{
    QByteArray text = value.toUtf8();
    text.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + text + '\'';
}

// The connection text that pings the server at `address`, waiting at most `timeoutMs` (in whole
// seconds, rounded up). No password: a server that asks for one has answered. Encryption is left
// out: the ping only asks whether the server is there.
QByteArray PingConnectionText(const ServerAddress& address, int timeoutMs)
{
    const int seconds = std::max(1, (timeoutMs + 999) / 1000);
    return "host=" + quoted(address.host) + " port=" + quoted(QString::number(address.port)) +
           " dbname=" + quoted(address.database) + " user=" + quoted(address.user) +
           " connect_timeout=" + quoted(QString::number(seconds)) + " sslmode='disable' gssencmode='disable'";
}

} // namespace

ServerProbe::ServerProbe(QObject* parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(m_attempt, false); });
}

void ServerProbe::start(const ServerAddress& address, int timeoutMs)
{
    const quint64 attempt = ++m_attempt;
    m_running = true;
    m_timeout.start(timeoutMs);
    const PingFunction ping = pingFunction();
    if (!ping) {
        QMetaObject::invokeMethod(
            this, [this, attempt] { finish(attempt, false); }, Qt::QueuedConnection);
        return;
    }
    // The thread owns copies of all it uses, so a try may outlive the probe.
    auto answered = std::make_shared<std::atomic_bool>(false);
    QThread* thread = QThread::create([ping, answered, text = PingConnectionText(address, timeoutMs)] {
        answered->store(ping(text.constData()) == PingAnswered);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this,
            [this, attempt, answered] { finish(attempt, answered->load()); });
    thread->start();
}

void ServerProbe::finish(quint64 attempt, bool reachable)
{
    if (attempt != m_attempt || !m_running)
        return;
    m_running = false;
    m_timeout.stop();
    emit finished(reachable);
}

} // namespace vantrel
