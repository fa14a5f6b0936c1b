/*
 * Runs a private PostgreSQL server for tests: start() picks the newest installed server programs,
 * runs initdb into a temporary folder, appends settings and login rules, starts the server with
 * pg_ctl and waits with pg_isready until it takes connections. Every server program goes through
 * run(), which switches to the postgres system user when the test runs as root. SQL setup such as
 * databases and users goes through runAsSuperuser() on a fresh Qt connection over the Unix socket.
 * The port and extra lines must be set before start(), and restart() relies on start() having
 * found the programs.
 */
#include "support/PgServer.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVersionNumber>

#include <pwd.h>
#include <unistd.h>

namespace vantrel::test
{
namespace
{

// ServerUser is the system account that runs the programs; SuperUser is the database role initdb
// makes and the tests log in as.
const QString ServerUser = QStringLiteral("postgres");
const QString SuperUser = QStringLiteral("postgres");
// PostgreSQL names the socket file in the temporary folder after this port.
constexpr int ServerPort = 5432;
constexpr int ProgramTimeoutMs = 120000;
constexpr int StartTimeoutSeconds = 60;

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Hands `folder` to the server's system user, which must own the cluster's files.
bool giveToServerUser(const QString& folder, QString* error)
{
    const passwd* user = ::getpwnam(ServerUser.toLocal8Bit().constData());
    if (!user) {
        *error = QStringLiteral("no system user '%1' to run the server as").arg(ServerUser);
        return false;
    }
    // Only the folder itself changes owner; initdb, run as that user, then creates the data folder
    // inside it.
    if (::chown(QFile::encodeName(folder).constData(), user->pw_uid, user->pw_gid) != 0) {
        *error = QStringLiteral("cannot hand %1 to user %2").arg(folder, ServerUser);
        return false;
    }
    return true;
}

bool writeToFile(const QString& path, const QByteArray& text, QIODevice::OpenMode mode)
{
    QFile file(path);
    // A short write counts as a failure.
    return file.open(mode) && file.write(text) == text.size();
}

bool isPlainName(const QString& name)
{
    // Such a name needs no escaping inside double quotes, which lets it be pasted into SQL text.
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return plainName.match(name).hasMatch();
}

// The superuser logs in without a password; every other user needs one.
const QByteArray LoginRules = "local all postgres trust\nlocal all all scram-sha-256\n";

} // namespace

QString PostgresBinFolder()
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString newest;
    QVersionNumber newestVersion;
    // QVersionNumber compares part by part, so a folder 16 beats 9.6 although it sorts first as
    // text; entries that are not versions, or that lack pg_ctl, are skipped.
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber version = QVersionNumber::fromString(entry);
        const QString bin = root.filePath(entry + QStringLiteral("/bin"));
        if (!version.isNull() && version > newestVersion && QFile::exists(bin + QStringLiteral("/pg_ctl"))) {
            newestVersion = version;
            newest = bin;
        }
    }
    return newest;
}

PgServer::PgServer(Durability durability)
    : m_durability(durability), m_dir(QDir::tempPath() + QStringLiteral("/vantrel-pg-XXXXXX")),
      m_port(ServerPort)
{
}

PgServer::~PgServer()
{
    stop();
}

QString PgServer::dataFolder() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

QString PgServer::logText() const
{
    QFile log(m_dir.filePath(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

bool PgServer::run(const QString& program, const QStringList& arguments, QString* error) const
{
    QProcess process;
    // LC_ALL=C keeps the programs' messages and locale the same on every machine; both output
    // channels are merged into one text for the error.
    process.setWorkingDirectory(m_dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = QDir(m_binFolder).filePath(program);
    // PostgreSQL refuses to run as root, so root runs the program as the server user.
    if (runningAsRoot())
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), ServerUser, QStringLiteral("--"), path} + arguments);
    else
        process.start(path, arguments);
    const bool finished = process.waitForFinished(ProgramTimeoutMs);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    // A program still running after the timeout is killed before its output is read.
    if (!finished)
        process.kill();
    // `error` may be null here; stop() passes null and ignores the result.
    if (error)
        *error = QStringLiteral("%1 failed: %2%3")
                     .arg(program, process.errorString(), QString::fromLocal8Bit(process.readAll()));
    return false;
}

bool PgServer::start(QString* error)
{
    // A second call does nothing, so the port and extra settings take effect only on the first.
    if (m_running)
        return true;
    m_binFolder = PostgresBinFolder();
    if (m_binFolder.isEmpty()) {
        *error = QStringLiteral("no PostgreSQL server under /usr/lib/postgresql (package postgresql)");
        return false;
    }
    if (!m_dir.isValid()) {
        *error = QStringLiteral("cannot make a temporary folder: %1").arg(m_dir.errorString());
        return false;
    }
    // The folder changes owner before initdb so the server user can create the data folder in it.
    if (runningAsRoot() && !giveToServerUser(m_dir.path(), error))
        return false;
    // The trust login set here is replaced by LoginRules below; --no-sync skips flushing the new
    // cluster to disk.
    const QStringList initdb{QStringLiteral("-D"),         dataFolder(),
                             QStringLiteral("-U"),         SuperUser,
                             QStringLiteral("-A"),         QStringLiteral("trust"),
                             QStringLiteral("-E"),         QStringLiteral("UTF8"),
                             QStringLiteral("--locale=C"), QStringLiteral("--no-sync")};
    if (!run(QStringLiteral("initdb"), initdb, error))
        return false;
    // Starts with a newline in case the file lacks a final one; an empty listen_addresses means no
    // TCP, only the socket in the temporary folder. Later lines in postgresql.conf win, which is
    // why the file is appended to and the extra settings go last.
    QByteArray settings =
        QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n")
            .arg(m_dir.path())
            .arg(m_port)
            .toUtf8();
    if (m_durability == Durability::Fast)
        settings += "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
    settings += m_extraSettings;
    // pg_hba.conf is replaced outright; PostgreSQL uses the first matching line, so extra rules
    // only reach connections the suite's local lines do not match, such as host lines.
    if (!writeToFile(dataFolder() + QStringLiteral("/postgresql.conf"), settings, QIODevice::Append) ||
        !writeToFile(dataFolder() + QStringLiteral("/pg_hba.conf"), LoginRules + m_extraLoginRules,
                     QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write the server's settings");
        return false;
    }
    const QStringList pgCtl{QStringLiteral("start"), QStringLiteral("-w"),
                            QStringLiteral("-t"),    QString::number(StartTimeoutSeconds),
                            QStringLiteral("-D"),    dataFolder(),
                            QStringLiteral("-l"),    m_dir.filePath(QStringLiteral("server.log"))};
    if (!run(QStringLiteral("pg_ctl"), pgCtl, error)) {
        *error += QStringLiteral("\n") + logText();
        return false;
    }
    // Set before the wait so that stop() and the destructor still shut the started server down
    // when the wait fails.
    m_running = true;
    if (!waitUntilAccepting(error)) {
        *error += QStringLiteral("\n") + logText();
        return false;
    }
    return true;
}

// pg_ctl may return while a busy machine's server still answers "the database system is starting
// up"; the tests connect only once it takes connections.
bool PgServer::waitUntilAccepting(QString* error) const
{
    return run(QStringLiteral("pg_isready"),
               {QStringLiteral("-q"), QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"),
                QString::number(m_port), QStringLiteral("-t"), QString::number(StartTimeoutSeconds)},
               error);
}

void PgServer::stop()
{
    if (!m_running)
        return;
    // Cleared first, so a failing pg_ctl stop is not tried again by the destructor; immediate mode
    // skips the shutdown checkpoint.
    m_running = false;
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("immediate"),
         QStringLiteral("-D"), dataFolder()},
        nullptr);
}

ServerAddress PgServer::address(const QString& database) const
{
    ServerAddress address;
    // A host starting with '/' makes libpq use the socket in that folder instead of TCP.
    address.host = m_dir.path();
    address.port = m_port;
    address.database = database;
    address.user = SuperUser;
    return address;
}

bool PgServer::runAsSuperuser(const QStringList& statements, const QList<QVariantList>& values,
                              QString* error)
{
    // Each call registers a new connection name, so repeated or concurrent calls never reuse
    // another call's connection.
    static QAtomicInt counter;
    const QString connectionName = QStringLiteral("pgserver-admin-%1").arg(counter.fetchAndAddRelaxed(1));
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(m_dir.path());
        db.setPort(m_port);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(SuperUser);
        done = db.open();
        if (!done)
            *error = db.lastError().text();
        for (qsizetype i = 0; done && i < statements.size(); ++i) {
            QSqlQuery query(db);
            // values.value(i) yields an empty list past the end of `values`, so statements without
            // values run with plain exec; the loop stops at the first failure, whose text goes to
            // `error`, and each statement commits on its own.
            if (values.value(i).isEmpty()) {
                done = query.exec(statements[i]);
            } else {
                done = query.prepare(statements[i]);
                for (const QVariant& value : values.value(i))
                    query.addBindValue(value);
                done = done && query.exec();
            }
            if (!done)
                *error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return done;
}

bool PgServer::createDatabase(const QString& name, QString* error, const QString& owner)
{
    if (!isPlainName(name) || !(owner.isEmpty() || isPlainName(owner))) {
        *error = QStringLiteral("not a plain name: %1 %2").arg(name, owner);
        return false;
    }
    // Names cannot be bound values; they were checked to be plain names above.
    QString sql = QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0").arg(name);
    if (!owner.isEmpty())
        sql += QStringLiteral(" OWNER \"%1\"").arg(owner);
    return runAsSuperuser({sql}, {}, error);
}

bool PgServer::createUser(const QString& name, const QString& password, QString* error)
{
    if (!isPlainName(name)) {
        *error = QStringLiteral("not a plain name: %1").arg(name);
        return false;
    }
    // ALTER ROLE takes no bound values: a function of the session quotes the password.
    return runAsSuperuser(
        {QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(name),
         QStringLiteral(
             "CREATE FUNCTION pg_temp.set_password(r text, p text) RETURNS void LANGUAGE plpgsql AS "
             "$$ BEGIN EXECUTE format('ALTER ROLE %I PASSWORD %L', r, p); END $$"),
         QStringLiteral("SELECT pg_temp.set_password(?, ?)")},
        {{}, {}, {name, password}}, error);
}

bool PgServer::putServerFile(const QString& name, const QByteArray& bytes, QString* error)
{
    const QString path = serverFile(name);
    QFile file(path);
    // Owner-only rights are needed because PostgreSQL refuses a private key file that others can
    // read.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    // Closed before the owner changes; a test not running as root keeps the file under its own
    // user, which also runs the server.
    return !runningAsRoot() || giveToServerUser(path, error);
}

bool PgServer::restart(QString* error)
{
    if (m_running)
        return true;
    // Uses the programs start() found; without -t, pg_ctl waits its default time.
    const QStringList pgCtl{QStringLiteral("start"), QStringLiteral("-w"),
                            QStringLiteral("-D"),    dataFolder(),
                            QStringLiteral("-l"),    m_dir.filePath(QStringLiteral("server.log"))};
    m_running = run(QStringLiteral("pg_ctl"), pgCtl, error);
    return m_running && waitUntilAccepting(error);
}

} // namespace vantrel::test
