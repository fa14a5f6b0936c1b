// The book's leave balances on both engines: a year's days read with their kinds and halves,
// the year before carried, overtime on a day off credited to the 调休 bank and 调休 taken from it.

#include "leave/LeaveYear.h"
#include "model/AttendanceBook.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

Q_DECLARE_METATYPE(vantrel::StoreEngine)

namespace
{

int kindNamed(const AttendanceBook& book, const QString& name)
{
    return LeaveKindId(book.leaveKinds(), name);
}

Employee person(const QString& name, const QDate& startedWork)
{
    Employee employee;
    employee.name = name;
    employee.startedWork = startedWork;
    employee.hired = QDate(2020, 1, 1);
    return employee;
}

} // namespace

class BookLeaveBalanceTest : public QObject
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

    void balancesOfTheStoredDays_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }
    void balancesOfTheStoredDays()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QString error;
        QVERIFY2(book.load(&error), qPrintable(error));
        const int annual = kindNamed(book, QStringLiteral("年假"));
        const int bank = kindNamed(book, QStringLiteral("调休"));
        QVERIFY(annual > 0 && bank > 0);
        const Employees added{person(QStringLiteral("张三"), QDate(2010, 1, 1)),
                              person(QStringLiteral("李四"), QDate())};
        QVERIFY2(book.changeEmployees(book.employees(), book.employees() + added, nullptr, &error),
                 qPrintable(error));
        LeaveRules rules;
        rules.carry = {5, 3, 31};
        QVERIFY2(book.storeLeaveRules(rules, &error), qPrintable(error));

        const QString name = QStringLiteral("张三");
        const QVector<DayChange> days{
            {name, QDate(2025, 6, 2), 2, {}, annual},
            {name, QDate(2026, 3, 2), 2, {}, annual},
            // 上午 年假, 下午 at work.
            {name, QDate(2026, 3, 3), 2, {}, annual, HalfMark{1, 0}},
            // A Saturday worked, then half a day of 调休.
            {name, QDate(2026, 3, 7), 6, {}},
            {name, QDate(2026, 3, 9), 1, {}, 0, HalfMark{2, bank}},
            // Overtime on a working day credits nothing.
            {name, QDate(2026, 3, 10), 6, {}},
            {QStringLiteral("李四"), QDate(2026, 4, 1), 2, {}, annual},
        };
        QVERIFY2(book.setDays(days, &error), qPrintable(error));

        QVector<LeaveYear> years;
        Employees asked;
        for (const Employee& employee : book.employees()) {
            if (employee.name == name || employee.name == QStringLiteral("李四"))
                asked.append(employee);
        }
        QVERIFY2(book.readLeaveYears(asked, 2026, QDate(2026, 12, 14), &years, &error), qPrintable(error));
        QCOMPARE(years.size(), 2);
        const LeaveYear& zhang = years[0];
        QCOMPARE(zhang.employee.name, name);
        QCOMPARE(zhang.annual.entitlement.days, 10);
        // 2025 left 9 of its 10 days: 5 carried, 1.5 used from them, the rest expired on 31 March.
        QCOMPARE(zhang.annual.carried, 10);
        QCOMPARE(zhang.annual.usedHalves, 3);
        QCOMPARE(zhang.annual.carriedExpired, 7);
        QCOMPARE(zhang.annual.remaining, 20);
        QCOMPARE(zhang.bank.credited, 2);
        QCOMPARE(zhang.bank.usedHalves, 1);
        QCOMPARE(zhang.bank.remaining, 1);
        const LeaveYear& li = years[1];
        QVERIFY(!li.annual.entitlement.known);
        QCOMPARE(li.annual.usedHalves, 2);

        // Leave beyond the balance is told before it is stored; within it, nothing is.
        QVector<DayChange> more;
        for (int day = 1; day <= 11; ++day)
            more.append({name, QDate(2026, 4, day), 2, {}, annual});
        QString warning;
        QVERIFY2(book.leaveBeyondBalance(more.mid(0, 10), QDate(2026, 12, 14), &warning, &error), qPrintable(error));
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        more.append({name, QDate(2026, 5, 4), 2, {}, bank});
        QVERIFY(book.leaveBeyondBalance(more, QDate(2026, 12, 14), &warning, &error));
        QCOMPARE(warning, QStringLiteral("张三 2026 年的年假余额将为 -1 天\n张三 2026 年的调休余额将为 -0.5 天"));
    }
};

QTEST_GUILESS_MAIN(BookLeaveBalanceTest)
#include "BookLeaveBalanceTest.moc"
