#pragma once

// A throwaway PostgreSQL cluster for tests and benchmarks: initdb into a temporary folder, started
// with pg_ctl, listening only on a Unix socket in that folder, stopped and removed again at the
// end. When running as root the server runs as the `postgres` system user (PostgreSQL refuses
// root).

#include "store/ServerAddress.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vantrel::test
{

class PgServer
{
public:
    // Fast: no flushes to disk (tests); Durable: the server's default commits (benchmarks).
    enum class Durability { Fast, Durable };

    explicit PgServer(Durability durability = Durability::Fast);
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Creates and starts the cluster; false, with the reason (and the server's log), when it cannot.
    bool start(QString* error);
    // Stops the server at once (also done by the destructor).
    void stop();
    bool isRunning() const { return m_running; }

    // How to reach `database` on this server as its superuser (no password; trust login).
    ServerAddress address(const QString& database) const;
    // Creates a new, empty database `name` (lower-case letters, digits and '_').
    bool createDatabase(const QString& name, QString* error);

    // The folder that holds the server's socket.
    QString socketFolder() const { return m_dir.path(); }

private:
    bool run(const QString& program, const QStringList& arguments, QString* error) const;
    QString dataFolder() const;
    QString logText() const;

    Durability m_durability;
    QTemporaryDir m_dir;
    QString m_binFolder;
    bool m_running = false;
};

// The newest PostgreSQL server programs' folder (/usr/lib/postgresql/<version>/bin); empty if none.
QString PostgresBinFolder();

} // namespace vantrel::test
