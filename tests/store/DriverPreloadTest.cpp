/*
 * Checks that DriverPreload, given a driver name, reports through finish() whether the driver was
 * found, gives the same answer when asked again and leaves no registered connection. A second case
 * shows that after a preload is destroyed without finish, a SQLite connection made on the test
 * thread opens and answers a query.
 */
#include "store/DriverPreload.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

// A driver loaded on its own thread: found or not, it leaves no connection behind, and a
// connection opened afterwards on this thread works.
class DriverPreloadTest : public QObject
{
    Q_OBJECT
private slots:
    void loadsOrSaysItCannot_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("found");
        QTest::newRow("SQLite") << QStringLiteral("QSQLITE") << true;
        QTest::newRow("no such driver") << QStringLiteral("QNOSUCHDRIVER") << false;
    }

    void loadsOrSaysItCannot()
    {
        QFETCH(QString, driver);
        QFETCH(bool, found);
        DriverPreload preload(driver);
        // Asked twice, finish must give the same answer both times.
        QCOMPARE(preload.finish(), found);
        QCOMPARE(preload.finish(), found);
        // Whatever connection the preload used has been removed again.
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    void connectionAfterwardsWorks()
    {
        {
            // Destroyed without finish; the destructor alone must leave the driver usable.
            DriverPreload preload(QStringLiteral("QSQLITE"));
        }
        QTemporaryDir folder;
        {
            // Scoped so the handle and query are gone before removeDatabase, as Qt expects of a
            // connection being removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after"));
            db.setDatabaseName(folder.filePath(QStringLiteral("a.db")));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("select 1")) && query.next());
            QCOMPARE(query.value(0).toInt(), 1);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("after"));
    }
};

QTEST_GUILESS_MAIN(DriverPreloadTest)
#include "DriverPreloadTest.moc"
