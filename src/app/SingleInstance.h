#pragma once

#include "app/InstanceLock.h"

#include <QObject>
#include <QString>

namespace vantrel
{

class LocalMessageListener;

// One program per database: the first start claims the database with a lock file beside it and
// listens on a local socket named after the database's path; a later start on the same database
// asks the first, through that socket, to bring its main window to the front.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Claimed,   // this program is the database's only user; activationRequested() may follow
        WokeOther, // another program uses the database and was asked to come to the front
        OtherBusy, // another program holds the lock but did not answer
        Failed,    // the lock file cannot be created
    };

    explicit SingleInstance(const QString& databasePath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the database. A lock left behind by a program that has ended is taken over.
    // On OtherBusy and Failed, `error` holds a message for the user.
    Claim claim(QString* error);

    // The lock file beside the database, and the local socket's name (the same for every way
    // of writing the database's path).
    static QString LockPath(const QString& databasePath);
    static QString ServerName(const QString& databasePath);

signals:
    // Another start on the same database asked for the main window.
    void activationRequested();

private:
    bool wakeOther();
    void listen();

    QString m_databasePath;
    InstanceLock m_lock;
    LocalMessageListener* m_listener = nullptr;
};

} // namespace vantrel
