#pragma once

// A throwaway PostgreSQL cluster for tests and benchmarks: initdb into a temporary folder, started
// with pg_ctl, listening only on a Unix socket in that folder, stopped and removed again at the
// end. When running as root the server runs as the `postgres` system user (PostgreSQL refuses
// root).

#include "store/ServerAddress.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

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

    // Before start(): the port (default 5432; also names the socket), lines added to the server's
    // settings (postgresql.conf, after the suite's own, so they win) and login rules (pg_hba.conf,
    // after the suite's own), e.g. to listen on the loopback address with TLS.
    void setPort(int port) { m_port = port; }
    void addSettings(const QByteArray& lines) { m_extraSettings += lines; }
    void addLoginRules(const QByteArray& lines) { m_extraLoginRules += lines; }
    // Writes a file the server reads (a certificate or its key) into the server's folder, readable
    // by the server's user alone; its path is serverFile(name).
    bool putServerFile(const QString& name, const QByteArray& bytes, QString* error);
    QString serverFile(const QString& name) const { return m_dir.filePath(name); }

    // Creates and starts the cluster; false, with the reason (and the server's log), when it cannot.
    bool start(QString* error);
    // Stops the server at once (also done by the destructor).
    void stop();
    // Starts a server stopped by stop() again on the same cluster (its databases kept).
    bool restart(QString* error);
    bool isRunning() const { return m_running; }

    // How to reach `database` on this server as its superuser (no password; trust login).
    ServerAddress address(const QString& database) const;
    // Creates a new, empty database `name` (lower-case letters, digits and '_'), owned by `owner`
    // (a user of createUser) when given, else by the superuser.
    bool createDatabase(const QString& name, QString* error, const QString& owner = {});
    // Creates a user that logs in with `password` (only the superuser logs in without one).
    bool createUser(const QString& name, const QString& password, QString* error);

    // The folder that holds the server's socket.
    QString socketFolder() const { return m_dir.path(); }

private:
    bool run(const QString& program, const QStringList& arguments, QString* error) const;
    bool waitUntilAccepting(QString* error) const;
    QString dataFolder() const;
    QString logText() const;
    // Runs `statements` in turn on the superuser's connection to the `postgres` database; each
    // statement's values are bound from `values` (a list per statement).
    bool runAsSuperuser(const QStringList& statements, const QList<QVariantList>& values, QString* error);

    Durability m_durability;
    QTemporaryDir m_dir;
    QString m_binFolder;
    bool m_running = false;
    int m_port;
    QByteArray m_extraSettings;
    QByteArray m_extraLoginRules;
};

// The newest PostgreSQL server programs' folder (/usr/lib/postgresql/<version>/bin); empty if none.
QString PostgresBinFolder();

} // namespace vantrel::test
