#pragma once

// One-line messages between programs of the same user on this computer, by name: a Unix socket
// in the user's private runtime folder (XDG_RUNTIME_DIR when it is the user's alone, else a 0700
// folder of the user's own in the temporary folder), sent only to a listener of the same user; or
// a local pipe on Windows. A message is
// one line of at most LongestLocalMessage bytes, ending in '\n', one per connection.

#include <QByteArray>
#include <QObject>
#include <QString>

#ifdef Q_OS_WIN
class QLocalServer;
#endif
class QSocketNotifier;

namespace vantrel
{

constexpr int LongestLocalMessage = 64;

class LocalMessageListener : public QObject
{
    Q_OBJECT
public:
    explicit LocalMessageListener(QObject* parent = nullptr);
    ~LocalMessageListener() override;

    // Listens under `name`, replacing what a program that has ended left under it; false, with
    // the system's reason, when it cannot.
    bool listen(const QString& name, QString* error);

signals:
    // A whole line arrived, its '\n' included.
    void received(const QByteArray& message);

private:
#ifdef Q_OS_WIN
    QLocalServer* m_server = nullptr;
#else
    void acceptWaiting();
    void readFrom(int socket, QSocketNotifier* notifier, QByteArray* message);

    int m_socket = -1;
    QByteArray m_path;
#endif
};

// Connects to the listener `name` and sends `message`; false when nobody listens there or the
// message could not be handed over within `timeoutMs`.
bool SendLocalMessage(const QString& name, const QByteArray& message, int timeoutMs);

} // namespace vantrel
