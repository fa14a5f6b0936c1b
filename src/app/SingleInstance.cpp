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

QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

SingleInstance::SingleInstance(const QString& databasePath, QObject* parent)
    : QObject(parent), m_databasePath(databasePath), m_lock(LockPath(databasePath))
{
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock: a program that claims the database next makes its own.
    delete m_listener;
}

QString SingleInstance::LockPath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

QString SingleInstance::ServerName(const QString& databasePath)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalPath(databasePath).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("vantrel-") + QString::fromLatin1(hash.toHex().left(24));
}

SingleInstance::Claim SingleInstance::claim(QString* error)
{
    if (m_lock.tryLock()) {
        listen();
        return Claim::Claimed;
    }
    const QString lockPath = QDir::toNativeSeparators(LockPath(m_databasePath));
    if (m_lock.error() != QLockFile::LockFailedError) {
        *error =
            QStringLiteral("无法创建锁文件 %1，数据库未打开。\n请检查数据库所在文件夹的写入权限和磁盘空间。")
                .arg(lockPath);
        return Claim::Failed;
    }
    if (wakeOther())
        return Claim::WokeOther;
    *error = QStringLiteral("数据库正被另一个程序使用，本次启动没有打开它。\n"
                            "请切换到已在运行的 Vantrel 窗口；若它已无响应，请先将其关闭。\n锁文件：%1")
                 .arg(lockPath);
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

void SingleInstance::listen()
{
    m_listener = new LocalMessageListener(this);
    const QString name = ServerName(m_databasePath);
    // We hold the lock, so a socket of that name is left over from a program that has ended.
    QString error;
    if (!m_listener->listen(name, &error))
        qWarning("Vantrel: no local socket %s: %s", qPrintable(name), qPrintable(error));
    connect(m_listener, &LocalMessageListener::received, this, [this](const QByteArray& message) {
        if (message == ActivateRequest)
            emit activationRequested();
    });
}

} // namespace vantrel
