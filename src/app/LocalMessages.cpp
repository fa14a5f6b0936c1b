#include "app/LocalMessages.h"

#ifndef Q_OS_WIN

#include "platform/Files.h"
#include "store/RecordSet.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantrel
{
namespace
{

constexpr int WaitingConnections = 16;
#ifdef MSG_NOSIGNAL
constexpr int SendFlags = MSG_NOSIGNAL; // a listener gone meanwhile is an error, not a signal
#else
constexpr int SendFlags = 0;
#endif

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The socket's path under `name`; false when it does not fit into a socket address.
bool addressOf(const QByteArray& path, sockaddr_un* address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.size() >= int(sizeof address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Whether `folder` is a real folder (no link) of this user that nobody else may enter.
bool isPrivateFolder(const QString& folder)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The folder the sockets live in: the user's runtime folder when it is private, else a folder of
// the user's own in the temporary folder, made private (0700) and refused when someone else owns
// it. Empty, with the reason, when neither can be used.
QString socketFolder(QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString fallback = QDir(QDir::tempPath()).filePath(QStringLiteral("vantrel-%1").arg(::geteuid()));
    QString reason;
    if (platform::MakePrivateFolder(fallback, &reason) && isPrivateFolder(fallback))
        return fallback;
    if (error)
        *error = reason.isEmpty() ? QStringLiteral("%1 不是仅本人可用的文件夹").arg(fallback) : reason;
    return {};
}

// The socket's path under `name` in the private socket folder; empty when there is none.
QByteArray socketPath(const QString& name, QString* error = nullptr)
{
    const QString folder = socketFolder(error);
    return folder.isEmpty() ? QByteArray() : QFile::encodeName(QDir(folder).filePath(name));
}

// Whether the program at the other end of `socket` runs as this user.
bool peerIsThisUser(int socket)
{
#if defined(SO_PEERCRED) && defined(Q_OS_LINUX)
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(socket, &user, &group) == 0 && user == ::geteuid();
#endif
}

// A stream socket that is not handed down to programs this one starts.
int newSocket()
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket >= 0)
        ::fcntl(socket, F_SETFD, FD_CLOEXEC);
    return socket;
}

void makeNonBlocking(int socket)
{
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
}

// Closes a connection; its notifier leaves the listener's children, which hold open sockets only.
void closeConnection(QSocketNotifier* notifier)
{
    notifier->setEnabled(false);
    ::close(int(notifier->socket()));
    notifier->setParent(nullptr);
    notifier->deleteLater();
}

} // namespace

LocalMessageListener::LocalMessageListener(QObject* parent) : QObject(parent) {}

LocalMessageListener::~LocalMessageListener()
{
    for (QSocketNotifier* notifier : findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
        notifier->setEnabled(false);
        ::close(int(notifier->socket()));
    }
    if (m_socket >= 0)
        ::unlink(m_path.constData());
}

bool LocalMessageListener::listen(const QString& name, QString* error)
{
    QString folderError;
    const QByteArray path = socketPath(name, &folderError);
    if (path.isEmpty())
        return Fail(error, folderError);
    sockaddr_un address;
    if (!addressOf(path, &address))
        return Fail(error, QStringLiteral("路径过长：%1").arg(QFile::decodeName(path)));
    const int socket = newSocket();
    if (socket < 0)
        return Fail(error, systemReason());
    ::unlink(path.constData());
    // Nobody connects before listen(), so nobody else gets in before the socket is the user's alone.
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket, WaitingConnections) != 0) {
        const QString reason = systemReason();
        ::close(socket);
        return Fail(error, reason);
    }
    makeNonBlocking(socket);
    m_socket = socket;
    m_path = path;
    auto* notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &LocalMessageListener::acceptWaiting);
    return true;
}

void LocalMessageListener::acceptWaiting()
{
    int connection = -1;
    while ((connection = ::accept(m_socket, nullptr, nullptr)) >= 0) {
        ::fcntl(connection, F_SETFD, FD_CLOEXEC);
        makeNonBlocking(connection);
        auto* notifier = new QSocketNotifier(connection, QSocketNotifier::Read, this);
        auto* message = new QByteArray;
        connect(notifier, &QObject::destroyed, [message] { delete message; });
        connect(notifier, &QSocketNotifier::activated, this,
                [this, connection, notifier, message] { readFrom(connection, notifier, message); });
    }
}

void LocalMessageListener::readFrom(int socket, QSocketNotifier* notifier, QByteArray* message)
{
    char bytes[LongestLocalMessage];
    ssize_t count = 0;
    while ((count = ::read(socket, bytes, sizeof bytes)) > 0 && message->size() < LongestLocalMessage)
        message->append(bytes, qsizetype(count));
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) &&
        !message->contains('\n') && message->size() < LongestLocalMessage)
        return; // more to come
    closeConnection(notifier);
    const qsizetype end = message->indexOf('\n');
    if (end >= 0 && end < LongestLocalMessage)
        emit received(message->left(end + 1));
}

bool SendLocalMessage(const QString& name, const QByteArray& message, int timeoutMs)
{
    const QByteArray path = socketPath(name);
    sockaddr_un address;
    if (path.isEmpty() || !addressOf(path, &address))
        return false;
    const int socket = newSocket();
    if (socket < 0)
        return false;
    // Both connecting and sending wait at most this long (a listener that stopped accepting).
    timeval limit{};
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_usec = (timeoutMs % 1000) * 1000;
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // A listener of another user is not the program this message is for.
    bool sent = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                peerIsThisUser(socket);
    for (qsizetype done = 0; sent && done < message.size();) {
        const ssize_t count =
            ::send(socket, message.constData() + done, std::size_t(message.size() - done), SendFlags);
        if (count < 0 && errno == EINTR)
            continue;
        sent = count > 0;
        done += count;
    }
    ::close(socket);
    return sent;
}

} // namespace vantrel

#endif
