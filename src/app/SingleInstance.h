#pragma once

#include "app/InstanceLock.h"
#include "store/FileIdentity.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace vantrel
{

class LocalMessageListener;

// One program per database file, however its path is written: the first start locks the file
// itself (so symbolic links, hard links, relative paths and other home folders meet the same
// claim), keeps a lock file beside the file's real path (as older versions did, so either sees the
// other) and listens on a local socket named after the file's identity; a later start on the same
// file asks the first, through that socket, to bring its main window to the front.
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

    // `dataFolder`, when given, keeps the name a file with several names is opened by (PathToOpen).
    explicit SingleInstance(const QString& databasePath, const QString& dataFolder = {},
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Claims the database. A lock left behind by a program that has ended is taken over.
    // On OtherBusy and Failed, `error` holds a message for the user.
    Claim claim(QString* error);
    // Locks the database file once it exists, for a claim made before it was created or after a
    // restore put another file in its place, and listens under its new name; false, with a
    // message for the user, when another program got hold of it meanwhile.
    bool holdFile(QString* error);

    // The file the claim is for: the database's path with its links resolved. The program opens it
    // by this path, so that its side files are the same for every way of naming it.
    const QString& databasePath() const { return m_databasePath; }

    // The lock file beside the database's real file, and the local socket's name (the same for
    // every path that names the file).
    static QString LockPath(const QString& databasePath);
    static QString ServerName(const QString& databasePath);

signals:
    // Another start on the same database asked for the main window.
    void activationRequested();

private:
    bool takeLockFiles(QLockFile::LockError* error);
    Claim busy(QString* error);
    bool wakeOther();
    void listen(const QString& name);

    QString m_givenPath;
    QString m_databasePath;
    FileLock m_fileLock;
    QString m_heldKey; // the identity of the file locked last
    std::vector<std::unique_ptr<FileLock>> m_laterLocks;
    std::vector<std::unique_ptr<InstanceLock>> m_locks;
    std::vector<LocalMessageListener*> m_listeners;
};

} // namespace vantrel
