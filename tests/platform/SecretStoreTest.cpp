// The desktop's secret store where none runs (as on a server, in CI, or with no session bus): it
// says so in words for the user and keeps nothing anywhere else.

#include "platform/SecretStore.h"

#include <QTest>

using namespace vantrel;

class SecretStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A session bus that does not exist: no secret service can answer.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus");
        qunsetenv("DISPLAY");
    }

    void withoutAServiceNothingIsKept()
    {
        platform::SecretStore& store = platform::SecretStore::instance();
        QString error;
        QVERIFY(!store.store(QStringLiteral("anna@db:5432/kq"), QStringLiteral("Vantrel test"),
                             QStringLiteral("s3cret"), &error));
        QVERIFY2(error.contains(QStringLiteral("密码保管服务")), qPrintable(error));
        // The library itself was loaded (it comes with the build's packages): the bus said no.
        QVERIFY2(!error.contains(QStringLiteral("没有找到 libsecret")), qPrintable(error));
        QVERIFY(!error.contains(QStringLiteral("s3cret")));
        error.clear();
        QCOMPARE(store.lookup(QStringLiteral("anna@db:5432/kq"), &error), std::nullopt);
        QVERIFY(!store.remove(QStringLiteral("anna@db:5432/kq"), &error) || error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "SecretStoreTest.moc"
