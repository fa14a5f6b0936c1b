#include "server/ServerSettings.h"
#include "platform/Service.h"
#include "server/ServerUrl.h"
#include "support/Doubles.h"

#include <QFile>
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
        QTest::newRow("full") << "postgresql://考勤:pa%3Ass@db.office.lan:6543/attendance"
                              << "考勤|pa:ss|db.office.lan|6543|attendance|tls"
                              << "";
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
                                         << "anna|a@b|db|5432|kq|tls"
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
        QTest::newRow("empty user") << "postgresql://:pw@db/kq"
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
        const QString read = QStringList{address.user,     address.password,
                                         address.host,     QString::number(address.port),
                                         address.database, address.requireTls ? "tls" : "plain"}
                                 .join(u'|');
        QCOMPARE(read, parsed);
        QVERIFY(!address.keepPassword);
    }

    // The file is the user's alone; the password is in it only when the user ticked 保存密码.
    void savedAddressKeepsThePasswordOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("not kept") << false;
    }
    void savedAddressKeepsThePasswordOnlyWhenAsked()
    {
        QFETCH(bool, keep);
        test::FakeFiles files;
        platform::ScopedReplacement<platform::Files> replaced(&files);
        QTemporaryDir folder;
        const QString path = ServerSettingsFile(folder.filePath("config/Vantrel"));
        const ServerAddress written{"db.office.lan", 6543, "考勤", "anna", "s3cret!密", keep, false};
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
        QCOMPARE(file.readAll().contains("s3cret"), keep);

        std::optional<ServerAddress> read;
        QVERIFY2(LoadServerAddress(path, &read, &error), qPrintable(error));
        QVERIFY(read.has_value());
        QCOMPARE(read->host, written.host);
        QCOMPARE(read->port, written.port);
        QCOMPARE(read->database, written.database);
        QCOMPARE(read->user, written.user);
        QCOMPARE(read->password, keep ? written.password : QString());
        QCOMPARE(read->keepPassword, keep);
        QCOMPARE(read->requireTls, false);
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
        QVERIFY(SaveServerAddress(path, {"old", 5432, "kq", "anna", {}, false, true}, &error));
        files.failingPrefixes = {path};
        QVERIFY(!SaveServerAddress(path, {"new", 5432, "kq", "anna", {}, false, true}, &error));
        QVERIFY(!error.isEmpty());
        std::optional<ServerAddress> read;
        QVERIFY(LoadServerAddress(path, &read, &error));
        QCOMPARE(read->host, QString("old"));
    }
};

QTEST_MAIN(ServerSettingsTest)
#include "ServerSettingsTest.moc"
