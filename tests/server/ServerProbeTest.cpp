/*
 * Tests ServerProbe, which checks in the background whether an address answers and reports once
 * through finished with a bool. The addresses are the test server's own with one part changed: the
 * next port, a missing folder, a closed TCP port, or a socket folder reached through a link whose
 * name holds quotes, spaces and a backslash. A second start must replace the first one's answer,
 * and deleting a running probe must cause no trouble.
 */
#include "server/ServerProbe.h"
#include "support/PgServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

namespace
{

constexpr int ProbeTimeoutMs = 3000;
constexpr int AnswerMarginMs = 2000; // a sanitised build and a busy machine

} // namespace

class ServerProbeTest : public QObject
{
    Q_OBJECT
    test::PgServer server;
    QTemporaryDir links;

    // Where a probe looks: the test server's address with the named part changed.
    ServerAddress addressFor(const QString& place) const
    {
        // The "server" place matches no branch and keeps this address unchanged.
        ServerAddress address = server.address(QStringLiteral("postgres"));
        if (place == QStringLiteral("other port")) {
            address.port += 1;
        } else if (place == QStringLiteral("quoted folder")) {
            // The host is a folder path, the link made in initTestCase.
            address.host = links.filePath(QStringLiteral("a 'b' \\c"));
        } else if (place == QStringLiteral("missing folder")) {
            address.host = links.filePath(QStringLiteral("missing"));
        } else if (place == QStringLiteral("closed port")) {
            address.host = QStringLiteral("127.0.0.1");
            address.port = 1;
        }
        return address;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        // Links a name with quotes, spaces and a backslash to the server's socket folder.
        QVERIFY(QFile::link(server.socketFolder(), links.filePath(QStringLiteral("a 'b' \\c"))));
    }

    void answersWithinTheTimeLimit_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("server's folder") << QStringLiteral("server") << true;
        QTest::newRow("folder with quotes, spaces, backslash") << QStringLiteral("quoted folder") << true;
        QTest::newRow("nobody on the port") << QStringLiteral("other port") << false;
        QTest::newRow("no such folder") << QStringLiteral("missing folder") << false;
        QTest::newRow("closed TCP port") << QStringLiteral("closed port") << false;
    }
    void answersWithinTheTimeLimit()
    {
        QFETCH(QString, place);
        QFETCH(bool, reachable);
        ServerProbe probe(nullptr);
        QSignalSpy finished(&probe, &ServerProbe::finished);
        probe.start(addressFor(place), ProbeTimeoutMs);
        // Waits longer than the probe's own limit.
        QVERIFY(finished.wait(ProbeTimeoutMs + AnswerMarginMs));
        QTest::qWait(50); // no second answer
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), reachable);
    }

    // A new try drops the running one's answer; the probe may go while a try still runs.
    void aNewTryReplacesTheRunningOne()
    {
        ServerProbe probe(nullptr);
        QSignalSpy finished(&probe, &ServerProbe::finished);
        // The second start comes before the first can answer; the one answer must be the second
        // one's true.
        probe.start(addressFor(QStringLiteral("missing folder")), ProbeTimeoutMs);
        probe.start(addressFor(QStringLiteral("server")), ProbeTimeoutMs);
        QVERIFY(finished.wait(ProbeTimeoutMs + AnswerMarginMs));
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
        QVERIFY(finished.first().first().toBool());

        auto* leaving = new ServerProbe(nullptr);
        leaving->start(addressFor(QStringLiteral("server")), ProbeTimeoutMs);
        // Deletes the probe while its try runs; the wait gives any late work time to fail.
        delete leaving;
        QTest::qWait(200);
    }
};

QTEST_MAIN(ServerProbeTest)
#include "ServerProbeTest.moc"
