// A server on another machine, played by a PostgreSQL server on the loopback address with TLS and
// a certificate of a throwaway authority. The client library connects to 127.0.0.1 (PGHOSTADDR)
// while it checks the certificate against the name the program was given.

#include "admin/LoginWindow.h"
#include "model/AttendanceBook.h"
#include "server/ConnectServerWindow.h"
#include "server/ServerSettings.h"
#include "server/ServerUrl.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/PgServer.h"
#include "support/TestApp.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vantrel;
using test::TestApp;

namespace
{

const QString ServerName = QStringLiteral("db.vantrel.test");
const QString OtherName = QStringLiteral("other.vantrel.test");
const QString User = QStringLiteral("clerk");
const QString Password = QStringLiteral("门-s3cret");
const QString Book = QStringLiteral("kq");

// A TCP port on the loopback address that nothing listens on at the moment.
int freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

bool openssl(const QString& folder, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return true;
    *error =
        QStringLiteral("openssl %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAll()));
    return false;
}

// A certificate authority of its own: <name>.key and <name>.crt in `folder`.
bool makeAuthority(const QString& folder, const QString& name, QString* error)
{
    return openssl(folder,
                   {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", name + ".key", "-out", name + ".crt", "-days", "2", "-subj",
                    "/CN=Vantrel test authority " + name, "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                   error);
}

// server.key and server.crt for `host`, signed by the authority `authority`.
bool makeServerCertificate(const QString& folder, const QString& authority, const QString& host,
                           QString* error)
{
    QFile extensions(QDir(folder).filePath("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write(("subjectAltName=DNS:" + host + "\n").toUtf8()) < 0)
        return false;
    extensions.close();
    return openssl(folder,
                   {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    "server.key", "-out", "server.csr", "-subj", "/CN=" + host},
                   error) &&
           openssl(folder,
                   {"x509", "-req", "-in", "server.csr", "-CA", authority + ".crt", "-CAkey",
                    authority + ".key", "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile",
                    "server.ext"},
                   error);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the open connection `db` is encrypted, as the server sees it.
bool encrypted(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) &&
           query.next() && query.value(0).toBool();
}

// Sets an environment variable for one scope.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name))
    {
        m_had = qEnvironmentVariableIsSet(name);
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had = false;
};

} // namespace

class ServerTrustTest : public QObject
{
    Q_OBJECT

    test::PgServer server;
    QTemporaryDir keys;
    int port = 0;

    QString authority(const QString& name) const
    {
        return name.isEmpty() ? QString() : keys.filePath(name + ".crt");
    }

    ServerAddress addressOf(const QString& host, const QString& caFile) const
    {
        ServerAddress address;
        address.host = host;
        address.port = port;
        address.database = Book;
        address.user = User;
        address.caFile = caFile;
        return address;
    }

    bool startFrom(TestApp& app, const QString& url, QString* error)
    {
        StartupPaths paths = app.paths();
        ServerAddress address;
        if (!ParseServerUrl(url, &address, error))
            return false;
        paths.server = address;
        app.setPaths(paths);
        return app.start(error);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QFAIL("openssl is needed (scripts/setup installs it)");
        QString error;
        QVERIFY(keys.isValid());
        QVERIFY2(makeAuthority(keys.path(), "trusted", &error), qPrintable(error));
        QVERIFY2(makeAuthority(keys.path(), "unknown", &error), qPrintable(error));
        QVERIFY2(makeServerCertificate(keys.path(), "trusted", ServerName, &error), qPrintable(error));
        QVERIFY2(server.putServerFile("server.crt", readAll(keys.filePath("server.crt")), &error),
                 qPrintable(error));
        QVERIFY2(server.putServerFile("server.key", readAll(keys.filePath("server.key")), &error),
                 qPrintable(error));
        port = freePort();
        QVERIFY(port > 0);
        server.setPort(port);
        server.addSettings(QStringLiteral("listen_addresses = '127.0.0.1'\nssl = on\n"
                                          "ssl_cert_file = '%1'\nssl_key_file = '%2'\n")
                               .arg(server.serverFile("server.crt"), server.serverFile("server.key"))
                               .toUtf8());
        // Encrypted or not, as the client chooses: the program is what refuses.
        server.addLoginRules("host all all 127.0.0.1/32 scram-sha-256\n");
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY2(server.createUser(User, Password, &error), qPrintable(error));
        QVERIFY2(server.createDatabase(Book, &error, User), qPrintable(error));
        // From here on every connection goes to the loopback address, whatever name it is given
        // (the superuser's socket connections of the suite are done by now).
        qputenv("PGHOSTADDR", "127.0.0.1");
    }

    void cleanupTestCase() { qunsetenv("PGHOSTADDR"); }

    // Only a certificate of a trusted authority made out to the name the program was given lets
    // the connection through; the system's authorities know nothing of the throwaway one.
    void theServersCertificateAndNameAreVerified_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("caFile");  // an authority made here, "" for the system's store
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("right name, trusted authority") << ServerName << "trusted"
                                                       << "";
        QTest::newRow("certificate for another name") << OtherName << "trusted"
                                                      << "无法确认服务器的身份";
        QTest::newRow("unknown authority") << ServerName << "unknown"
                                           << "无法确认服务器的身份";
        QTest::newRow("system's authorities") << ServerName << ""
                                              << "无法确认服务器的身份";
    }
    void theServersCertificateAndNameAreVerified()
    {
        QFETCH(QString, host);
        QFETCH(QString, caFile);
        QFETCH(QString, refusal);
        ServerAddress address = addressOf(host, authority(caFile));
        address.password = Password;
        DbConnection connection;
        StoreFailure failure;
        const bool connected = connection.connectServer(address, &failure);
        QVERIFY2(connected == refusal.isEmpty(), qPrintable(failure.detail));
        if (connected) {
            QVERIFY(encrypted(connection.database()));
            return;
        }
        QCOMPARE(failure.fault, StoreFault::Untrusted);
        QVERIFY2(StoreFaultText(failure).contains(refusal), qPrintable(StoreFaultText(failure)));
    }

    // 连接服务器 with the file of authorities the server's administrator handed out: the book is
    // opened over verified TLS, the file is remembered, and the next start verifies again; with
    // another authority's file the open book stays and the user is told why.
    void theConnectWindowTrustsTheChosenAuthorities_data()
    {
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the server's authority") << "trusted" << true;
        QTest::newRow("another authority") << "unknown" << false;
    }
    void theConnectWindowTrustsTheChosenAuthorities()
    {
        QFETCH(QString, caFile);
        QFETCH(bool, accepted);
        TestApp app;
        QVERIFY(app.start());
        UnlockMainWindow(app.window()); // the 文件 menu's items wait for the login
        app.window().findChild<QAction*>(QStringLiteral("actionConnectServer"))->trigger();
        auto* dialog = app.window().findChild<ConnectServerWindow*>();
        QVERIFY(dialog);
        dialog->hostEdit()->setText(ServerName);
        dialog->portEdit()->setValue(port);
        dialog->databaseEdit()->setText(Book);
        dialog->userEdit()->setText(User);
        dialog->passwordEdit()->setText(Password);
        dialog->keepPasswordBox()->setChecked(true);
        dialog->findChild<QLineEdit*>(QStringLiteral("caFileEdit"))->setText(authority(caFile));
        QCOMPARE(dialog->connectToServer(), accepted);
        if (!accepted) {
            QCOMPARE(app.messageBox.shown.size(), 1);
            QVERIFY2(app.messageBox.shown.first().text.contains(QStringLiteral("无法确认服务器的身份")),
                     qPrintable(app.messageBox.shown.first().text));
            QCOMPARE(app.window().book()->database().driverName(), QStringLiteral("QSQLITE"));
            return;
        }
        QVERIFY2(app.messageBox.shown.isEmpty(), qPrintable(app.messageBox.shown.value(0).text));
        QVERIFY(encrypted(app.window().book()->database()));
        QCOMPARE(LastServerAddress(app.paths().configFolder).caFile, authority(caFile));
        QString error;
        QVERIFY2(app.restart(&error), qPrintable(error));
        QCOMPARE(app.window().book()->database().driverName(), QStringLiteral("QPSQL"));
        QVERIFY(encrypted(app.window().book()->database()));
        QVERIFY(app.inputBox.requests.isEmpty());
    }

    // A file of authorities that is none is refused before anything is sent.
    void aFileOfAuthoritiesMustBeARegularFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("missing") << "/nonexistent/ca.crt"
                                 << "找不到证书机构文件";
        QTest::newRow("folder") << "/etc"
                                << "不是普通文件";
        QTest::newRow("device") << "/dev/zero"
                                << "不是普通文件";
    }
    void aFileOfAuthoritiesMustBeARegularFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        ServerAddress address = addressOf(ServerName, path);
        address.password = Password;
        DbConnection connection;
        StoreFailure failure;
        QVERIFY(!connection.connectServer(address, &failure));
        QCOMPARE(failure.fault, StoreFault::Untrusted);
        QVERIFY2(failure.detail.contains(refusal), qPrintable(failure.detail));
    }

    // No password on the command line: the client library's own sources (PGPASSWORD, a pass file
    // named by PGPASSFILE) serve without a question; with neither the program asks.
    void aPasswordComesFromTheClientLibrarysSourcesOrIsAskedFor_data()
    {
        QTest::addColumn<QString>("source"); // PGPASSWORD, PGPASSFILE, or "" for none
        QTest::newRow("PGPASSWORD") << "PGPASSWORD";
        QTest::newRow("PGPASSFILE") << "PGPASSFILE";
        QTest::newRow("asked for") << "";
    }
    void aPasswordComesFromTheClientLibrarysSourcesOrIsAskedFor()
    {
        QFETCH(QString, source);
        QTemporaryDir folder;
        const QString passFile = folder.filePath("pgpass");
        QFile file(passFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("*:%1:%2:%3:%4\n").arg(port).arg(Book, User, Password).toUtf8());
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The pass file of an empty folder holds nothing: only the source under test gives one.
        ScopedVariable noPassFile("PGPASSFILE", source == "PGPASSFILE" ? QFile::encodeName(passFile)
                                                                       : QByteArray("/nonexistent"));
        std::optional<ScopedVariable> password;
        if (source == "PGPASSWORD")
            password.emplace("PGPASSWORD", Password.toUtf8());
        TestApp app;
        if (source.isEmpty())
            app.inputBox.setNextAnswer(Password);
        QString error;
        const QString url = QStringLiteral("postgresql://%1@%2:%3/%4?sslrootcert=%5")
                                .arg(User, ServerName)
                                .arg(port)
                                .arg(Book, QString::fromUtf8(QUrl::toPercentEncoding(authority("trusted"))));
        QVERIFY2(startFrom(app, url, &error), qPrintable(error));
        QCOMPARE(app.inputBox.requests.size(), source.isEmpty() ? 1 : 0);
        QVERIFY(app.messageBox.shown.isEmpty());
        QCOMPARE(app.window().book()->database().driverName(), QStringLiteral("QPSQL"));
        QVERIFY(encrypted(app.window().book()->database()));
    }

    // ?sslmode=disable on the command line asks as 连接服务器 does; a no keeps the connection
    // verified, so a server the program cannot vouch for is refused (and the local file offered).
    void turningEncryptionOffOnTheCommandLineAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void turningEncryptionOffOnTheCommandLineAsks()
    {
        QFETCH(bool, yes);
        ScopedVariable password("PGPASSWORD", Password.toUtf8());
        TestApp app;
        app.messageBox.setNextAnswer(yes ? platform::Answer::Yes : platform::Answer::No);
        app.messageBox.setNextAnswer(platform::Answer::Yes); // the local file, when offered
        QString error;
        const QString url = QStringLiteral("postgresql://%1@%2:%3/%4?sslmode=disable&sslrootcert=%5")
                                .arg(User, ServerName)
                                .arg(port)
                                .arg(Book, QString::fromUtf8(QUrl::toPercentEncoding(authority("unknown"))));
        QVERIFY2(startFrom(app, url, &error), qPrintable(error));
        QVERIFY(!app.messageBox.shown.isEmpty());
        QVERIFY2(app.messageBox.shown.first().text.contains(QStringLiteral("确定不加密吗")),
                 qPrintable(app.messageBox.shown.first().text));
        QCOMPARE(app.window().book()->database().driverName(),
                 yes ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
        QCOMPARE(app.messageBox.shown.size(), yes ? 1 : 2);
        if (!yes)
            QVERIFY2(app.messageBox.shown.last().text.contains(QStringLiteral("无法确认服务器的身份")),
                     qPrintable(app.messageBox.shown.last().text));
    }
};

QTEST_MAIN(ServerTrustTest)
#include "ServerTrustTest.moc"
