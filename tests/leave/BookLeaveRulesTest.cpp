// The book's leave rules on both engines: the defaults until some are stored, stored rules read by
// another book, rules that do not make sense refused, a stored text that is no rules, a failed write.

#include "model/AttendanceBook.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

// The metatype lets StoreEngine serve as a QTest data column.
Q_DECLARE_METATYPE(vantrel::StoreEngine)

namespace
{

// The stored rules are kept as a single text value under leave_rules in the options table.
const QString StoredRulesQuery = QStringLiteral("select value from options where name='leave_rules'");

// changedRules() sets annual kinds, carry, bank expiry and one fixed number, so a round trip
// touches each of these fields.
LeaveRules changedRules()
{
    LeaveRules rules;
    rules.annualKinds = QVector<int>{1, 4};
    rules.carry = {5, 3, 31};
    rules.bankExpiryMonths = 6;
    rules.fixedAnnualDays.insert(7, 20);
    return rules;
}

} // namespace

class BookLeaveRulesTest : public QObject
{
    Q_OBJECT
private:
    PgServer m_server;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void storedAndReadBack_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        // One row per engine, so the same checks run on SQLite and on Postgres.
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }
    void storedAndReadBack()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QString error;
        QVERIFY2(book.load(&error), qPrintable(error));
        // With nothing stored yet, the loaded rules equal a default-constructed LeaveRules.
        QCOMPARE(book.leaveRules(), LeaveRules());

        QSignalSpy changed(&book, &AttendanceBook::leaveRulesChanged);
        // A successful store must emit leaveRulesChanged exactly once.
        QVERIFY2(book.storeLeaveRules(changedRules(), &error), qPrintable(error));
        QCOMPARE(changed.size(), 1);
        // A second book on the same database sees the stored rules only through load().
        AttendanceBook other(store.db());
        QVERIFY(other.load(nullptr));
        QCOMPARE(other.leaveRules(), changedRules());

        LeaveRules refused = changedRules();
        // Kind 4 is already an annual kind in changedRules(); naming it as a bank kind too is
        // refused with 同一假别. Neither the stored text nor the book's rules change.
        refused.bankKinds = QVector<int>{4};
        const QStringList stored = store.column(StoredRulesQuery);
        QVERIFY(!book.storeLeaveRules(refused, &error));
        QVERIFY2(error.contains(QStringLiteral("同一假别")), qPrintable(error));
        QCOMPARE(store.column(StoredRulesQuery), stored);
        QCOMPARE(book.leaveRules(), changedRules());

        // The stored text is replaced by one whose carryDays holds text instead of a number.
        QVERIFY(store.exec(QStringLiteral("update options set value=? where name=?"),
                           {QStringLiteral("{\"carryDays\":\"五\"}"), QStringLiteral("leave_rules")}));
        // Loading then fails, the rules fall back to the defaults and leaveRulesError() reports
        // the problem.
        QVERIFY(!other.load(&error));
        QCOMPARE(other.leaveRules(), LeaveRules());
        QVERIFY(!other.leaveRulesError().isEmpty());

        // With the options table dropped, the write fails. The book keeps the rules it had, and no
        // second change signal is sent.
        QVERIFY(store.exec(QStringLiteral("drop table options")));
        error.clear();
        QVERIFY(!book.storeLeaveRules(LeaveRules(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(book.leaveRules(), changedRules());
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(BookLeaveRulesTest)
#include "BookLeaveRulesTest.moc"
