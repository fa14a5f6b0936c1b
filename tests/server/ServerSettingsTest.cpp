#include "server/ServerSettings.h"
#include "platform/Service.h"
#include "server/ServerUrl.h"
#include "support/Doubles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

class ServerSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void url_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("parsed"); // "user|password|host|port|database|tls", or empty
        QTest::addColumn<QString>("error");  // a part of the message when refused
        QTest::newRow("full") << "postgresql://考勤@db.office.lan:6543/attendance"
                              << "考勤||db.office.lan|6543|attendance|tls"
                              << "";
        // A command line is readable by every local user: a password there is refused, and the
        // message names the ways that keep it off the command line.
        QTest::newRow("password") << "postgresql://考勤:pa%3Ass@db.office.lan:6543/attendance"
                                  << ""
                                  << "PGPASSWORD";
        QTest::newRow("password names the pass file") << "postgresql://anna:pw@db/kq"
                                                      << ""
                                                      << "PGPASSFILE";
        QTest::newRow("empty password") << "postgresql://anna:@db/kq"
                                        << ""
                                        << "不能写密码";
        QTest::newRow("default port, no password") << "postgres://anna@10.0.0.5/kq"
                                                   << "anna||10.0.0.5|5432|kq|tls"
                                                   << "";
        QTest::newRow("tls off") << "postgresql://anna@db/kq?sslmode=disable"
                                 << "anna||db|5432|kq|plain"
                                 << "";
        QTest::newRow("tls required") << "postgresql://anna@db/kq?sslmode=require"
                                      << "anna||db|5432|kq|tls"
                                      << "";
        QTest::newRow("ipv6") << "postgresql://anna@[::1]:5433/kq"
                              << "anna||::1|5433|kq|tls"
                              << "";
        QTest::newRow("socket folder") << "postgresql://anna@%2Frun%2Fpostgresql/kq"
                                       << "anna||/run/postgresql|5432|kq|tls"
                                       << "";
        QTest::newRow("password with @") << "postgresql://anna:a@b@db/kq"
                                         << ""
                                         << "不能写密码";
        QTest::newRow("verify-full, own authorities")
            << "postgresql://anna@db/kq?sslmode=verify-full&sslrootcert=%2Fetc%2Fkq%2Fca.crt"
            << "anna||db|5432|kq|tls|/etc/kq/ca.crt"
            << "";
        QTest::newRow("other scheme") << "mysql://anna@db/kq"
                                      << ""
                                      << "postgresql://";
        QTest::newRow("empty") << ""
                               << ""
                               << "postgresql://";
        QTest::newRow("no user") << "postgresql://db/kq"
                                 << ""
                                 << "缺少用户名";
        QTest::newRow("empty user") << "postgresql://@db/kq"
                                    << ""
                                    << "缺少用户名";
        QTest::newRow("no host") << "postgresql://anna@/kq"
                                 << ""
                                 << "缺少主机名";
        QTest::newRow("port not a number") << "postgresql://anna@db:fifty/kq"
                                           << ""
                                           << "端口“fifty”不对";
        QTest::newRow("port too big") << "postgresql://anna@db:70000/kq"
                                      << ""
                                      << "端口“70000”不对";
        QTest::newRow("no database") << "postgresql://anna@db:5432"
                                     << ""
                                     << "缺少数据库名";
        QTest::newRow("database path") << "postgresql://anna@db/a/b"
                                       << ""
                                       << "缺少数据库名";
        QTest::newRow("unknown option") << "postgresql://anna@db/kq?connect_timeout=1"
                                        << ""
                                        << "参数“connect_timeout”不认识";
        QTest::newRow("unknown sslmode") << "postgresql://anna@db/kq?sslmode=allow"
                                         << ""
                                         << "sslmode=allow 不认识";
    }
    void url()
    {
        QFETCH(QString, url);
        QFETCH(QString, parsed);
        QFETCH(QString, error);
        ServerAddress address;
        QString reason;
        const bool ok = ParseServerUrl(url, &address, &reason);
        QVERIFY2(ok == error.isEmpty(), qPrintable(reason));
        if (!ok) {
            QVERIFY2(reason.contains(error), qPrintable(reason));
            return;
        }
        QStringList read{address.user,     address.password,
                         address.host,     QString::number(address.port),
                         address.database, address.requireTls ? "tls" : "plain"};
        if (!address.caFile.isEmpty())
            read.append(address.caFile);
        QCOMPARE(read.join(u'|'), parsed);
        QVERIFY(!address.keepPassword);
    }

    // The file is the user's alone and never holds the password, also when the user ticked
    // 保存密码 (the password is then in the secret store).
    void savedAddressNeverHoldsThePassword_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("not kept") << false;
    }
    void savedAddressNeverHoldsThePassword()
    {
        QFETCH(bool, keep);
        test::FakeFiles files;
        platform::ScopedReplacement<platform::Files> replaced(&files);
        QTemporaryDir folder;
        const QString path = ServerSettingsFile(folder.filePath("config/Vantrel"));
        const ServerAddress written{"db.office.lan", 6543, "考勤", "anna",
                                    "s3cret!密",     keep, false,  "/etc/kq/ca.crt"};
        QString error;
        QVERIFY2(SaveServerAddress(path, written, &error), qPrintable(error));
        QCOMPARE(files.written, QStringList{path});
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(path).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains("s3cret"));
        QVERIFY(!text.contains("\"password\""));

        std::optional<ServerAddress> read;
        QVERIFY2(LoadServerAddress(path, &read, &error), qPrintable(error));
        QVERIFY(read.has_value());
        QCOMPARE(read->host, written.host);
        QCOMPARE(read->port, written.port);
        QCOMPARE(read->database, written.database);
        QCOMPARE(read->user, written.user);
        QCOMPARE(read->password, QString());
        QCOMPARE(read->keepPassword, keep);
        QCOMPARE(read->requireTls, false);
        QCOMPARE(read->caFile, written.caFile);
    }

    // A file of an older version with a password in the clear: the password moves to the secret
    // store where one runs, and leaves the file either way (the user is told when it was dropped).
    void anOldFilesPasswordLeavesIt_data()
    {
        QTest::addColumn<bool>("storeRuns");
        QTest::addColumn<bool>("openAtStart");
        QTest::newRow("moved to the store") << true << true;
        QTest::newRow("no store: dropped") << false << true;
        QTest::newRow("no longer opened at start") << true << false;
    }
    void anOldFilesPasswordLeavesIt()
    {
        QFETCH(bool, storeRuns);
        QFETCH(bool, openAtStart);
        test::FakeSecretStore secrets;
        secrets.available = storeRuns;
        platform::ScopedReplacement<platform::SecretStore> replaced(&secrets);
        QTemporaryDir folder;
        const QString path = ServerSettingsFile(folder.path());
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QStringLiteral("{\"host\": \"db.office.lan\", \"port\": 5432, \"database\": \"kq\", "
                                 "\"user\": \"anna\", \"password\": \"s3cret!密\", \"keepPassword\": true, "
                                 "\"requireTls\": true%1}")
                      .arg(openAtStart ? "" : ", \"openAtStart\": false")
                      .toUtf8());
        old.close();

        QString notice;
        QString moved;
        QVERIFY2(MovePasswordOutOfSettings(path, &notice, &moved), qPrintable(notice));
        QCOMPARE(notice.isEmpty(), storeRuns);
        QCOMPARE(moved, QString("s3cret!密")); // for this run, either way
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(!old.readAll().contains("s3cret"));
        const ServerAddress saved = LastServerAddress(folder.path());
        QCOMPARE(saved.host, QString("db.office.lan"));
        QCOMPARE(saved.keepPassword, storeRuns);
        QCOMPARE(secrets.kept.value("anna@db.office.lan:5432/kq"),
                 storeRuns ? QString("s3cret!密") : QString());
        std::optional<ServerAddress> opened;
        QVERIFY(LoadServerAddress(path, &opened, &notice));
        QCOMPARE(opened.has_value(), openAtStart);

        // Nothing left to move: the file stays as it is.
        const QDateTime written = QFileInfo(path).lastModified();
        notice.clear();
        QVERIFY(MovePasswordOutOfSettings(path, &notice));
        QVERIFY(notice.isEmpty());
        QCOMPARE(QFileInfo(path).lastModified(), written);
    }

    void missingAndForeignFiles()
    {
        QTemporaryDir folder;
        const QString path = ServerSettingsFile(folder.path());
        std::optional<ServerAddress> read;
        QString error;
        QVERIFY(LoadServerAddress(path, &read, &error));
        QVERIFY(!read.has_value());

        for (const QByteArray& content : {QByteArray("\x89PNG garbage"), QByteArray("{\"host\": \"db\"}")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
            file.close();
            QVERIFY(!LoadServerAddress(path, &read, &error));
            QVERIFY2(error.contains("服务器设置文件"), qPrintable(error));
            QVERIFY(!read.has_value());
        }
    }

    void aFailedWriteKeepsTheOldSettings()
    {
        test::FakeFiles files;
        platform::ScopedReplacement<platform::Files> replaced(&files);
        QTemporaryDir folder;
        const QString path = ServerSettingsFile(folder.path());
        QString error;
        QVERIFY(SaveServerAddress(path, {"old", 5432, "kq", "anna", {}, false, true, {}}, &error));
        files.failingPrefixes = {path};
        QVERIFY(!SaveServerAddress(path, {"new", 5432, "kq", "anna", {}, false, true, {}}, &error));
        QVERIFY(!error.isEmpty());
        std::optional<ServerAddress> read;
        QVERIFY(LoadServerAddress(path, &read, &error));
        QCOMPARE(read->host, QString("old"));
    }
};

QTEST_MAIN(ServerSettingsTest)
#include "ServerSettingsTest.moc"
