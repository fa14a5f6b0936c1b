// The book's leave balances counted for many employees at once (readLeaveBalances) give what the
// day-by-day reckoning (readLeaveYears) gives, on both engines, whatever cuts a month in two; and
// the 调休 bank keeps what every earlier year left, while annual leave carries from the year
// before alone.

#include "leave/LeaveYear.h"
#include "model/AttendanceBook.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

// Declared as metatypes so that QFETCH can take the engine and the rule set from data-driven
// columns.
Q_DECLARE_METATYPE(vantrel::StoreEngine)
Q_DECLARE_METATYPE(vantrel::LeaveRules)

namespace
{

// The balances are asked for as of this day, a little before the year's end; the year's last day
// is asked later, to compare against the kept balances.
const QDate AsOf(2026, 12, 14);
constexpr int Year = 2026;

// Every employee starts working life on 1 January 2010, so entitlement by years worked is the same
// for all, and only the hire and leave dates tell the cases apart; left stays a null date unless
// one is given.
Employee person(const QString& name, const QDate& hired, const QDate& left = QDate())
{
    Employee employee;
    employee.name = name;
    employee.startedWork = QDate(2010, 1, 1);
    employee.hired = hired;
    employee.left = left;
    return employee;
}

// Only the carry-over and the bank's expiry are set, and every other rule keeps its default; an
// expiry of 0 keeps bank credits with no end, as the no-expiry case in LeaveBalanceTest shows.
LeaveRules rules(CarryOver carry, int expiryMonths)
{
    LeaveRules made;
    made.carry = carry;
    made.bankExpiryMonths = expiryMonths;
    return made;
}

// Every figure of a balance, for comparing two reckonings at once.
QString figures(const LeaveYear& leave)
{
    const AnnualBalance& a = leave.annual;
    const BankBalance& b = leave.bank;
    // The name comes first, so a failing comparison shows whose figures differ; entitlement.known
    // is printed as 0 or 1 before the days.
    return QStringLiteral(
               "%1 年假 %2/%3 结转 %4 失效 %5 已休 %6 剩 %7 本年剩 %8；调休 %9 +%10 -%11 过期 %12 剩 %13")
        .arg(leave.employee.name)
        .arg(int(a.entitlement.known))
        .arg(a.entitlement.days)
        .arg(a.carried)
        .arg(a.carriedExpired)
        .arg(a.usedHalves)
        .arg(a.remaining)
        .arg(a.ownRemaining)
        .arg(b.opening)
        .arg(b.credited)
        .arg(b.usedHalves)
        .arg(b.expired)
        .arg(b.remaining);
}

// Pairs a store on one engine with the book read through it; open must succeed before book, annual
// or bank are used, since book stays null until then.
class Book
{
public:
    Book(StoreEngine engine, PgServer& server) : m_store(engine, server) {}
    bool open(QString* error)
    {
        // When the engine cannot be reached, its message is handed back and nothing is loaded.
        if (!m_store.isReady()) {
            *error = m_store.error();
            return false;
        }
        book = std::make_unique<AttendanceBook>(m_store.db());
        if (!book->load(error))
            return false;
        // Both kind ids are looked up by name in the loaded book, and open is true only when both
        // are found with an id above 0.
        annual = LeaveKindId(book->leaveKinds(), QStringLiteral("年假"));
        bank = LeaveKindId(book->leaveKinds(), QStringLiteral("调休"));
        return annual > 0 && bank > 0;
    }
    // The new employees are appended to those already in the book, and the days are written only
    // once that change has succeeded, since && stops at the first failure.
    bool add(const Employees& employees, const QVector<DayChange>& days, QString* error)
    {
        return book->changeEmployees(book->employees(), book->employees() + employees, nullptr, error) &&
               book->setDays(days, error);
    }

    std::unique_ptr<AttendanceBook> book;
    int annual = 0;
    int bank = 0;

private:
    // Owns the connection the book reads through, for as long as the Book lives.
    EngineBook m_store;
};

} // namespace

class BookLeaveTotalsTest : public QObject
{
    Q_OBJECT
private:
    // One server for the whole run: it is started once in initTestCase and shared by every
    // Postgres row.
    PgServer m_server;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    // One row per engine, named after it; tests that need no other column reuse this as their
    // _data function.
    void engines_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }

    void bankKeepsEveryEarlierYear_data() { engines_data(); }
    void bankKeepsEveryEarlierYear()
    {
        QFETCH(StoreEngine, engine);
        Book store(engine, m_server);
        QString error;
        QVERIFY2(store.open(&error), qPrintable(error));
        // Up to 5 days carry over until 31 March, and the bank's credits never expire.
        QVERIFY2(store.book->storeLeaveRules(rules({5, 3, 31}, 0), &error), qPrintable(error));
        const QString name = QStringLiteral("王五");
        QVector<DayChange> days{
            // Saturdays worked in 2023 and 2024, one day of 调休 in 2025: one day is left for 2026.
            {name, QDate(2023, 3, 4), 6, {}},
            {name, QDate(2024, 6, 1), 7, {}},
            {name, QDate(2025, 2, 3), 1, {}, store.bank},
            // Annual leave of 2024 has no bearing on what 2025 carries.
            {name, QDate(2024, 5, 6), 2, {}, store.annual},
        };
        // Six working days of June 2025: the 2nd to the 6th, and the 9th in place of the 7th,
        // which is a Saturday.
        for (int day = 2; day <= 7; ++day) // 6 days of 2025's 10: 4 carried
            days.append({name, QDate(2025, 6, day + (day == 7 ? 2 : 0)), 2, {}, store.annual});
        QVERIFY2(store.add({person(name, QDate(2020, 1, 1))}, days, &error), qPrintable(error));
        // Only the employee just added, who is last in the book's list.
        const Employees asked{store.book->employees().last()};
        // The same three figures are asserted for the day-by-day reckoning (false) and for the
        // counted one (true).
        for (bool counted : {false, true}) {
            QVector<LeaveYear> years;
            QVERIFY2(counted ? store.book->readLeaveBalances(asked, Year, AsOf, &years, &error)
                             : store.book->readLeaveYears(asked, Year, AsOf, &years, &error),
                     qPrintable(error));
            QCOMPARE(years.size(), 1);
            // Figures are in halves: two Saturdays credit the bank and the 2025 day draws one
            // back, so 2 halves (one day) open 2026, and with no bank day taken in 2026 the
            // remaining equals the opening.
            QCOMPARE(years[0].bank.opening, 2);
            QCOMPARE(years[0].bank.remaining, 2);
            // 10 days in 2025 less the 6 taken leaves 4, under the cap of 5, so 8 halves carry
            // over; the 2024 leave changes nothing.
            QCOMPARE(years[0].annual.carried, 8);
        }
    }

    // Each engine gets four rule sets: carry to the end of March; carry to 15 April, so the April
    // days fall on both sides of the cutoff; a cap of 0, so nothing carries; and bank credits that
    // last 4 months.
    void countedAsReckoned_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::addColumn<LeaveRules>("leaveRules");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres}) {
            const QString prefix = QString::fromLatin1(EngineName(engine));
            QTest::newRow(qPrintable(prefix + QStringLiteral(" carried to 31 March")))
                << engine << rules({5, 3, 31}, 0);
            QTest::newRow(qPrintable(prefix + QStringLiteral(" carried to mid-April")))
                << engine << rules({5, 4, 15}, 0);
            QTest::newRow(qPrintable(prefix + QStringLiteral(" nothing carried")))
                << engine << rules({0, 3, 31}, 0);
            QTest::newRow(qPrintable(prefix + QStringLiteral(" credits expiring")))
                << engine << rules({5, 3, 31}, 4);
        }
    }
    // Reads the same four employees both ways under each rule set and compares every figure, then
    // checks the kept balances at the year's last day against a count made for that day.
    void countedAsReckoned()
    {
        QFETCH(StoreEngine, engine);
        QFETCH(LeaveRules, leaveRules);
        Book store(engine, m_server);
        QString error;
        QVERIFY2(store.open(&error), qPrintable(error));
        QVERIFY2(store.book->storeLeaveRules(leaveRules, &error), qPrintable(error));
        // Short aliases for the kind ids keep the day list readable.
        const int a = store.annual;
        const int b = store.bank;
        const QString hired = QStringLiteral("赵六"); // joined mid-month, leave on either side
        const QString left = QStringLiteral("钱七");  // left mid-month
        // Each HalfMark gives one half of a day a different mark from the other half.
        const QString split = QStringLiteral("孙八"); // half days of both balances
        const QString early = QStringLiteral("周九"); // joined mid-May three years before
        // The days sit on both sides of each edge: joining, leaving (the 8th and the 14th around
        // 10 September), and the April cutoff of the carried days.
        const QVector<DayChange> days{
            {hired, QDate(2025, 6, 10), 2, {}, a},
            {hired, QDate(2025, 6, 16), 2, {}, a},
            {hired, QDate(2025, 6, 11), 1, {}, b},
            {hired, QDate(2025, 6, 21), 6, {}}, // a Saturday after joining
            {hired, QDate(2025, 6, 14), 6, {}}, // and one before
            {hired, QDate(2026, 4, 10), 2, {}, a},
            {hired, QDate(2026, 4, 20), 2, {}, a},
            {left, QDate(2024, 11, 2), 6, {}},
            {left, QDate(2026, 4, 14), 2, {}, a},
            {left, QDate(2026, 4, 16), 2, {}, a},
            {left, QDate(2026, 9, 8), 1, {}, b},
            {left, QDate(2026, 9, 14), 1, {}, b},
            {left, QDate(2026, 9, 15), 2, {}, a},
            {split, QDate(2025, 3, 3), 2, {}, a, HalfMark{1, b}},
            {split, QDate(2025, 12, 6), 1, {}, 0, HalfMark{6, 0}}, // a Saturday's afternoon worked
            {split, QDate(2026, 1, 5), 1, {}, 0, HalfMark{2, a}},
            {split, QDate(2026, 3, 31), 1, {}, b, HalfMark{2, a}},
            {split, QDate(2026, 5, 9), 6, {}, 0, HalfMark{7, 0}}, // a Saturday worked in both halves
            {split, QDate(2026, 5, 11), 1, {}, b},
            {split, QDate(2026, 5, 12), 1, {}, b},
            {early, QDate(2023, 5, 13), 6, {}}, // a Saturday before joining
            {early, QDate(2023, 5, 20), 7, {}}, // and one after
            {early, QDate(2023, 9, 16), 1, {}, 0, HalfMark{6, 0}},
            {early, QDate(2024, 1, 8), 2, {}, b, HalfMark{1, 0}},
            {early, QDate(2024, 3, 4), 2, {}, a}, // two years before: no bearing
            {early, QDate(2026, 3, 4), 1, {}, b},
        };
        QVERIFY2(
            store.add({person(hired, QDate(2025, 6, 13)), person(left, QDate(2020, 1, 1), QDate(2026, 9, 10)),
                       person(split, QDate(2020, 1, 1)), person(early, QDate(2023, 5, 15))},
                      days, &error),
            qPrintable(error));
        // The four employees just added, in the order they were added, since changeEmployees
        // appended them at the end.
        const Employees asked = store.book->employees().mid(store.book->employees().size() - 4);
        QVector<LeaveYear> reckoned;
        QVector<LeaveYear> counted;
        QVERIFY2(store.book->readLeaveYears(asked, Year, AsOf, &reckoned, &error), qPrintable(error));
        QVERIFY2(store.book->readLeaveBalances(asked, Year, AsOf, &counted, &error), qPrintable(error));
        QCOMPARE(counted.size(), reckoned.size());
        for (int n = 0; n < counted.size(); ++n) {
            // Every figure must match employee by employee, and the counted read must leave the
            // day lists (annual.used, bank.entries) empty, giving totals only.
            QCOMPARE(figures(counted[n]), figures(reckoned[n]));
            QVERIFY(counted[n].annual.used.isEmpty() && counted[n].bank.entries.isEmpty());
        }
        // Kept for the year and taken at its last day, they are the same again.
        const QDate yearEnd(Year, 12, 31);
        // counted is filled again as of 31 December, so that the kept balances below are compared
        // against the same day.
        QVERIFY2(store.book->readLeaveBalances(asked, Year, yearEnd, &counted, &error), qPrintable(error));
        // The kept read is made twice, so that a call coming after the first, which may keep what
        // it counted, still gives the same figures.
        for (int pass = 0; pass < 2; ++pass) {
            QVector<LeaveYear> kept;
            QVERIFY2(store.book->leaveBalancesAt(asked, yearEnd, &kept, &error), qPrintable(error));
            QCOMPARE(kept.size(), counted.size());
            for (int n = 0; n < kept.size(); ++n)
                QCOMPARE(figures(kept[n]), figures(counted[n]));
        }
        // The cases bite: each employee has days counted, and days outside employment listed apart.
        for (const LeaveYear& leave : reckoned)
            QVERIFY2(leave.annual.usedHalves > 0 || leave.bank.usedHalves > 0, qPrintable(figures(leave)));
    }
};

// Runs the test class without a GUI application; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(BookLeaveTotalsTest)
#include "BookLeaveTotalsTest.moc"
