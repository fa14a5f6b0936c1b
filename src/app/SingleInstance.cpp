#include "app/SingleInstance.h"

#include "app/LocalMessages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace vantrel
{
namespace
{

const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");
constexpr int WakeTimeoutMs = 2000;
constexpr int WakeAttempts = 3; // the first program may still be setting up its socket
constexpr int RetryPauseMs = 200;

QString lockPathBeside(const QString& path)
{
    return ResolvedPath(path + QStringLiteral(".lock"));
}

} // namespace

SingleInstance::SingleInstance(const QString& databasePath, const QString& dataFolder, QObject* parent)
    : QObject(parent), m_givenPath(databasePath),
      m_databasePath(dataFolder.isEmpty() ? ResolvedPath(databasePath) : PathToOpen(databasePath, dataFolder))
{
}

SingleInstance::~SingleInstance()
{
    // The sockets go before the locks: a program that claims the database next makes its own.
    for (LocalMessageListener* listener : m_listeners)
        delete listener;
}

QString SingleInstance::LockPath(const QString& databasePath)
{
    return lockPathBeside(ResolvedPath(databasePath));
}

QString SingleInstance::ServerName(const QString& databasePath)
{
    const std::optional<FileIdentity> identity = IdentityOf(databasePath);
    const QString key = identity ? identity->key : ResolvedPath(databasePath);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("vantrel-") + QString::fromLatin1(hash.toHex().left(24));
}

bool SingleInstance::takeLockFiles(QLockFile::LockError* error)
{
    // Beside the real file, and beside the path as given when that is another file: an older
    // version started through the same link made its lock there.
    QStringList paths = {LockPath(m_databasePath)};
    const QString given = lockPathBeside(m_givenPath);
    if (!paths.contains(given))
        paths.append(given);
    for (const QString& path : paths) {
        auto lock = std::make_unique<InstanceLock>(path);
        if (!lock->tryLock()) {
            *error = lock->error();
            m_locks.clear();
            return false;
        }
        m_locks.push_back(std::move(lock));
    }
    return true;
}

SingleInstance::Claim SingleInstance::claim(QString* error)
{
    const bool exists = QFileInfo::exists(m_databasePath);
    // A file that cannot be opened to be locked is not refused here: start-up tells the user why
    // it cannot be used.
    if (exists && m_fileLock.tryLock(m_databasePath, nullptr) == FileLock::Result::HeldElsewhere)
        return busy(error);
    if (m_fileLock.isLocked())
        m_heldKey = IdentityOf(m_databasePath).value_or(FileIdentity{}).key;
    QLockFile::LockError lockError = QLockFile::NoError;
    if (!takeLockFiles(&lockError)) {
        m_fileLock.release();
        if (lockError == QLockFile::LockFailedError)
            return busy(error);
        *error =
            QStringLiteral("无法创建锁文件 %1，数据库未打开。\n请检查数据库所在文件夹的写入权限和磁盘空间。")
                .arg(QDir::toNativeSeparators(LockPath(m_databasePath)));
        return Claim::Failed;
    }
    listen(ServerName(m_databasePath));
    return Claim::Claimed;
}

bool SingleInstance::holdFile(QString* error)
{
    const std::optional<FileIdentity> identity = IdentityOf(m_databasePath);
    if (!identity || identity->key == m_heldKey)
        return true;
    // A file made by this start, or put in place by a restore: the lock on a file it replaced
    // stays until the program ends.
    auto lock = std::make_unique<FileLock>();
    if (lock->tryLock(m_databasePath, nullptr) == FileLock::Result::HeldElsewhere) {
        if (error)
            busy(error);
        return false;
    }
    m_heldKey = identity->key;
    m_laterLocks.push_back(std::move(lock));
    // The socket's name follows the file's identity; the ones named before stay.
    listen(ServerName(m_databasePath));
    return true;
}

SingleInstance::Claim SingleInstance::busy(QString* error)
{
    if (wakeOther())
        return Claim::WokeOther;
    *error = QStringLiteral("数据库正被另一个程序使用，本次启动没有打开它。\n"
                            "请切换到已在运行的 Vantrel 窗口；若它已无响应，请先将其关闭。\n数据库文件：%1")
                 .arg(QDir::toNativeSeparators(m_databasePath));
    return Claim::OtherBusy;
}

bool SingleInstance::wakeOther()
{
    for (int attempt = 0; attempt < WakeAttempts; ++attempt) {
        // Once sent, the request waits in the socket until the first program reads it.
        if (SendLocalMessage(ServerName(m_databasePath), ActivateRequest, WakeTimeoutMs))
            return true;
        QThread::msleep(RetryPauseMs);
    }
    return false;
}

void SingleInstance::listen(const QString& name)
{
    for (LocalMessageListener* listener : m_listeners) {
        if (listener->objectName() == name)
            return;
    }
    auto* listener = new LocalMessageListener(this);
    listener->setObjectName(name);
    m_listeners.push_back(listener);
    // We hold the lock, so a socket of that name is left over from a program that has ended.
    QString error;
    if (!listener->listen(name, &error))
        qWarning("Vantrel: no local socket %s: %s", qPrintable(name), qPrintable(error));
    connect(listener, &LocalMessageListener::received, this, [this](const QByteArray& message) {
        if (message == ActivateRequest)
            emit activationRequested();
    });
}

} // namespace vantrel
