// The throwaway PostgreSQL server the server-mode tests run against.

#include "support/PgServer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace vantrel;
using namespace vantrel::test;

// Tests the PgServer helper. One server is started for all cases in `initTestCase`, databases are
// created on it by name, and the private `open` reaches them through QPSQL.
class PgServerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any case. If the server fails to start, every case is skipped with the
    // error PgServer gave.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    // Each test database starts empty and answers queries with bound values through QPSQL.
    void freshDatabaseAnswersQueries()
    {
        QString error;
        QVERIFY2(m_server.createDatabase(QStringLiteral("first"), &error), qPrintable(error));
        QVERIFY2(m_server.createDatabase(QStringLiteral("second"), &error), qPrintable(error));
        // A name with a space and capital letters must be refused by `createDatabase`.
        QVERIFY(!m_server.createDatabase(QStringLiteral("Bad Name"), &error));
        {
            QSqlDatabase first = open(QStringLiteral("first"));
            QVERIFY2(first.isOpen(), qPrintable(first.lastError().text()));
            QSqlQuery query(first);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE t (name TEXT)")));
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO t (name) VALUES (?)")));
            query.addBindValue(QStringLiteral("员工001"));
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            QVERIFY(query.exec(QStringLiteral("SELECT name FROM t")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("员工001"));

            // The table made in "first" must not show up here, so each created database is
            // separate and starts with no tables.
            QSqlDatabase second = open(QStringLiteral("second"));
            QSqlQuery tables(second);
            QVERIFY(tables.exec(QStringLiteral(
                "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'")));
            QVERIFY(tables.next());
            QCOMPARE(tables.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("first"));
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
    }

    void stopEndsTheServer()
    {
        // Uses a server of its own, so stopping it leaves `m_server` running for the other cases.
        PgServer other;
        QString error;
        QVERIFY2(other.start(&error), qPrintable(error));
        other.stop();
        QVERIFY(!other.createDatabase(QStringLiteral("late"), &error));
    }

private:
    // The connection is named after the database, and the address gives host, port, database and
    // user, with no password set. The result of `open` is not checked here; callers check
    // `isOpen`.
    QSqlDatabase open(const QString& name)
    {
        const ServerAddress address = m_server.address(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        db.open();
        return db;
    }

    PgServer m_server;
};

QTEST_GUILESS_MAIN(PgServerTest)
#include "PgServerTest.moc"
