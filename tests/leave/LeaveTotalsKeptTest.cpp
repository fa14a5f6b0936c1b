// The leave balances read from the totals the store keeps give what the day-by-day reckoning gives,
// on both engines, after every kind of change a book meets once the totals are kept: days edited
// and taken back, holidays and the weekend, the rules, a rename, and records written by plain SQL
// as an older program or another PC writes them. A book that cannot keep them still reads them.

#include "holidays/HolidayCalendar.h"
#include "leave/LeaveTotalsStore.h"
#include "leave/LeaveYear.h"
#include "model/AttendanceBook.h"
#include "store/DateText.h"
#include "store/SchemaSteps.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"
#include "support/StoreFixture.h"

#include <QTest>
#include <functional>

using namespace vantrel;
using namespace vantrel::test;

// Declared as a metatype so that QFETCH can take the engine from a data column.
Q_DECLARE_METATYPE(vantrel::StoreEngine)

namespace
{

// Every read asks for the 2026 balances as of 14 December.
const QDate AsOf(2026, 12, 14);
constexpr int Year = 2026;
const QString Hired = QStringLiteral("赵六"); // joined mid-March 2019
const QString Left = QStringLiteral("钱七");  // leaves mid-October of the year
// The last of the three employees added, the one the rename case renames.
const QString Renamed = QStringLiteral("孙八");

// A shorter set of figures than the full balance; the name comes first, so a mismatch shows whose
// figures differ.
QString figures(const LeaveYear& leave)
{
    const AnnualBalance& a = leave.annual;
    const BankBalance& b = leave.bank;
    return QStringLiteral("%1 年假 %2 结转 %3 失效 %4 已休 %5 剩 %6；调休 %7 +%8 -%9 剩 %10")
        .arg(leave.employee.name)
        .arg(a.entitlement.days)
        .arg(a.carried)
        .arg(a.carriedExpired)
        .arg(a.usedHalves)
        .arg(a.remaining)
        .arg(b.opening)
        .arg(b.credited)
        .arg(b.usedHalves)
        .arg(b.remaining);
}

// Working life starts in 2005 for everyone, so entitlement differs only through the hire and leave
// dates.
Employee person(const QString& name, const QDate& hired, const QDate& left = QDate())
{
    Employee employee;
    employee.name = name;
    employee.startedWork = QDate(2005, 1, 1);
    employee.hired = hired;
    employee.left = left;
    return employee;
}

// Builds a book on one engine with three employees and days from 2016 to 2026, then compares the
// two reckonings; open must succeed before any other member is used.
class Fixture
{
public:
    Fixture(StoreEngine engine, PgServer& server) : store(engine, server) {}

    bool open(QString* error)
    {
        if (!store.isReady()) {
            *error = store.error();
            return false;
        }
        book = std::make_unique<AttendanceBook>(store.db());
        if (!book->load(error))
            return false;
        annual = LeaveKindId(book->leaveKinds(), QStringLiteral("年假"));
        bank = LeaveKindId(book->leaveKinds(), QStringLiteral("调休"));
        wedding = LeaveKindId(book->leaveKinds(), QStringLiteral("婚假"));
        // Up to 5 days carry over until 31 March.
        LeaveRules rules;
        rules.carry = {5, 3, 31};
        const Employees people{person(Hired, QDate(2019, 3, 15)),
                               person(Left, QDate(2015, 1, 1), QDate(2026, 10, 20)),
                               person(Renamed, QDate(2016, 1, 1))};
        const QVector<DayChange> days{
            {Hired, QDate(2019, 3, 9), 6, {}},  // a Saturday before joining
            {Hired, QDate(2019, 3, 16), 6, {}}, // and one after
            {Hired, QDate(2021, 5, 8), 7, {}, 0, HalfMark{6, 0}},
            {Hired, QDate(2022, 1, 10), 1, {}, bank},
            {Hired, QDate(2025, 6, 10), 2, {}, annual},
            {Hired, QDate(2026, 3, 3), 2, {}, annual, HalfMark{1, bank}},
            {Hired, QDate(2026, 4, 14), 2, {}, wedding},
            {Left, QDate(2016, 1, 9), 6, {}}, // a Saturday
            {Left, QDate(2022, 3, 2), 6, {}}, // a Wednesday worked over
            {Left, QDate(2023, 6, 10), 7, {}},
            {Left, QDate(2025, 2, 3), 1, {}, bank},
            {Left, QDate(2026, 10, 12), 2, {}, annual},
            {Left, QDate(2026, 10, 26), 2, {}, annual}, // after leaving
            {Renamed, QDate(2024, 6, 1), 7, {}},
            {Renamed, QDate(2025, 12, 22), 2, {}, annual},
            {Renamed, QDate(2026, 1, 5), 1, {}, bank},
        };
        // The rules, then the employees, then their days, each step taken only if the one before
        // succeeded.
        return book->storeLeaveRules(rules, error) &&
               book->changeEmployees(book->employees(), book->employees() + people, nullptr, error) &&
               book->setDays(days, error);
    }

    // The three employees added in open, as long as nothing is appended after them; the rename
    // case keeps the list's length.
    Employees asked() const { return book->employees().mid(book->employees().size() - 3); }

    // The kept and the day-by-day balances, figure by figure; empty when they agree.
    QString differences(QString* error)
    {
        QVector<LeaveYear> kept;
        QVector<LeaveYear> reckoned;
        // A failed read returns a marker instead of an empty string, so that a comparison with
        // QString() fails.
        if (!book->readLeaveBalances(asked(), Year, AsOf, &kept, error) ||
            !book->readLeaveYears(asked(), Year, AsOf, &reckoned, error))
            return QStringLiteral("<read failed>");
        QStringList lines;
        // Compares the figures text entry by entry over the kept list; each mismatch becomes one
        // line showing both sides.
        for (int n = 0; n < kept.size(); ++n) {
            if (figures(kept[n]) != figures(reckoned[n]))
                lines.append(figures(kept[n]) + QStringLiteral(" ≠ ") + figures(reckoned[n]));
        }
        return lines.join(u'\n');
    }

    // Public, so that the changes and the tests can reach the store and the kind ids directly.
    EngineBook store;
    std::unique_ptr<AttendanceBook> book;
    int annual = 0;
    int bank = 0;
    int wedding = 0;
};

using Change = std::function<bool(Fixture&, QString*)>;

// Runs a statement with bound values straight on the store, bypassing the book; on failure, error
// receives the statement text.
bool sql(Fixture& f, const QString& statement, const QVariantList& values, QString* error)
{
    if (f.store.exec(statement, values))
        return true;
    *error = statement;
    return false;
}

} // namespace

// Lets a Change be a column of test data.
Q_DECLARE_METATYPE(Change)

class LeaveTotalsKeptTest : public QObject
{
    Q_OBJECT
private:
    // One server, started once and shared by every Postgres row.
    PgServer m_server;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void engines_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }

    void keptAsReckoned_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::addColumn<Change>("change");
        // Each change is applied after open and a first agreeing read, and it returns false when
        // any step inside it fails.
        const QVector<std::pair<const char*, Change>> changes{
            {"days edited in earlier years and this one",
             [](Fixture& f, QString* error) {
                 // Adds a bank day in 2020, changes Left's 2016 Saturday entry, and drops the half
                 // mark from Hired's 3 March 2026.
                 return f.book->setDays({{Hired, QDate(2020, 2, 3), 1, {}, f.bank},
                                         {Left, QDate(2016, 1, 9), 1, {}},
                                         {Hired, QDate(2026, 3, 3), 2, {}, f.annual}},
                                        error);
             }},
            {"an edit taken back",
             [](Fixture& f, QString* error) {
                 // Left's 2023 Saturday becomes a bank day and the balances must agree at once,
                 // before it is set back, since a disagreement there makes the change fail;
                 // Renamed's 2026 bank day is then set to 0.
                 return f.book->setDays({{Left, QDate(2023, 6, 10), 1, {}, f.bank}}, error) &&
                        f.differences(error).isEmpty() &&
                        f.book->setDays({{Left, QDate(2023, 6, 10), 7, {}}}, error) &&
                        f.book->setDays({{Renamed, QDate(2026, 1, 5), 0, {}}}, error);
             }},
            {"a workday made a holiday",
             [](Fixture& f, QString* error) {
                 // 2 March 2022 is the Wednesday Left worked over; it becomes a day off.
                 return f.book->storeHolidays(
                     {{QDate(2022, 3, 2), HolidayKind::DayOff, QStringLiteral("假")}}, error);
             }},
            {"a Saturday made a working day and the weekend moved",
             [](Fixture& f, QString* error) {
                 // Hired's Saturday of 16 March 2019 becomes a working day, and the weekend is
                 // narrowed to day 7 alone.
                 return f.book->storeHolidays(
                            {{QDate(2019, 3, 16), HolidayKind::WorkingDay, QStringLiteral("调休上班")}},
                            error) &&
                        f.book->storeWeekend({7}, error);
             }},
            {"the kinds drawing on the annual leave",
             [](Fixture& f, QString* error) {
                 // Wedding leave joins the annual kinds, which brings Hired's day of 14 April 2026
                 // into the annual balance, and the carry moves to 2 days until 15 April.
                 LeaveRules rules = f.book->leaveRules();
                 rules.annualKinds = QVector<int>{f.annual, f.wedding};
                 rules.carry = {2, 4, 15};
                 return f.book->storeLeaveRules(rules, error);
             }},
            {"a rename",
             [](Fixture& f, QString* error) {
                 // The last employee is Renamed; changeEmployees gets the old list and the edited
                 // one.
                 Employees employees = f.book->employees();
                 employees.last().name = QStringLiteral("孙八八");
                 return f.book->changeEmployees(f.book->employees(), employees, nullptr, error);
             }},
            {"records written by plain SQL",
             [](Fixture& f, QString* error) {
                 // Four writes straight to the who table: a bank day inserted for Hired, Left's
                 // 2025 bank day given another myinfo, Renamed's 2024 Saturday deleted, and Left's
                 // 2016 row moved to Hired; none of them goes through the book.
                 return sql(f,
                            QStringLiteral(
                                "INSERT INTO who (myname, mydate, myinfo, kind) VALUES (?, ?, '1', ?)"),
                            {Hired, DateKeyOf(QDate(2021, 7, 1)), f.bank}, error) &&
                        sql(f, QStringLiteral("UPDATE who SET myinfo = '7' WHERE myname = ? AND mydate = ?"),
                            {Left, DateKeyOf(QDate(2025, 2, 3))}, error) &&
                        sql(f, QStringLiteral("DELETE FROM who WHERE myname = ? AND mydate = ?"),
                            {Renamed, DateKeyOf(QDate(2024, 6, 1))}, error) &&
                        sql(f, QStringLiteral("UPDATE who SET myname = ? WHERE myname = ? AND mydate = ?"),
                            {Hired, Left, DateKeyOf(QDate(2016, 1, 9))}, error);
             }},
        };
        // Every change runs once per engine, and each row is named engine: change.
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres}) {
            for (const auto& [name, change] : changes)
                QTest::addRow("%s: %s", EngineName(engine), name) << engine << change;
        }
    }
    void keptAsReckoned()
    {
        QFETCH(StoreEngine, engine);
        QFETCH(Change, change);
        Fixture f(engine, m_server);
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
        // The two reckonings agree before any change is made.
        QCOMPARE(f.differences(&error), QString());
        // The totals are kept for every name and year recorded.
        QCOMPARE(f.store.column(QStringLiteral("SELECT count(*) FROM leave_totals")),
                 f.store.column(QStringLiteral("SELECT count(DISTINCT myname || year) FROM leave_versions "
                                               "WHERE myname IN (?, ?, ?)"),
                                {Hired, Left, Renamed}));
        // Balances from before the change, used below to see that it moved something; a failed
        // read here only leaves the list empty.
        const QVector<LeaveYear> before = [&] {
            QVector<LeaveYear> years;
            f.book->readLeaveBalances(f.asked(), Year, AsOf, &years, &error);
            return years;
        }();
        QVERIFY2(change(f, &error), qPrintable(error));
        QCOMPARE(f.differences(&error), QString());
        // error must still be empty, so neither the change nor the reads reported a failure.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The change bites: some balance moved.
        QVector<LeaveYear> after;
        QVERIFY2(f.book->readLeaveBalances(f.asked(), Year, AsOf, &after, &error), qPrintable(error));
        QStringList moved;
        for (int n = 0; n < after.size(); ++n)
            moved.append(figures(after[n]) == figures(before[n]) ? QString() : after[n].employee.name);
        moved.removeAll(QString());
        QVERIFY(!moved.isEmpty());
    }

    // A book of the schema before the kept totals, written meanwhile by an older program, gets
    // them with every name and year counted, and reads what the day-by-day reckoning gives.
    void olderBookUpgraded_data() { engines_data(); }
    void olderBookUpgraded()
    {
        QFETCH(StoreEngine, engine);
        Fixture f(engine, m_server);
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
        // Puts the tables back to the schema from before the kept totals.
        for (const QString& statement : SchemaBeforeLeaveTotalsSql(engine))
            QVERIFY2(f.store.exec(statement), qPrintable(statement));
        const int before = LeaveTotalsSchemaStep - 1;
        QVERIFY(f.store.exec(engine == StoreEngine::Postgres
                                 ? QStringLiteral("UPDATE schema_version SET version = ?")
                                 : QStringLiteral("PRAGMA user_version = %1").arg(before),
                             engine == StoreEngine::Postgres ? QVariantList{before} : QVariantList{}));
        // A row as an older program writes it, with no kind column, for 2018, a year that none of
        // the fixture's days touch.
        QVERIFY(f.store.exec(QStringLiteral("INSERT INTO who (myname, mydate, myinfo) VALUES (?, ?, '6')"),
                             {Left, DateKeyOf(QDate(2018, 4, 7))})); // a Saturday
        if (engine == StoreEngine::Sqlite) // (a server book is brought up to date when connected)
            QCOMPARE(f.differences(&error), QString());
        StoreFailure failure;
        // The upgrade step is run by hand; failure.detail explains a refusal.
        QVERIFY2(RunSchemaStep(f.store.db(), LeaveTotalsSchemaStep, nullptr, &failure),
                 qPrintable(failure.detail));
        QVERIFY(KeepsLeaveTotals(f.store.db()));
        // The upgrade counted the 2018 record, so that year's version for Left is 1.
        QCOMPARE(
            f.store.column(QStringLiteral("SELECT version FROM leave_versions WHERE myname = ? AND year = ?"),
                           {Left, QStringLiteral("2018")}),
            QStringList{"1"});
        QCOMPARE(f.differences(&error), QString());
        QCOMPARE(f.differences(&error), QString()); // and again from what the first read kept
    }

    // Balances at a period's end inside a month count the month's days up to that day only.
    void balanceAtPeriodEnd_data() { engines_data(); }
    void balanceAtPeriodEnd()
    {
        QFETCH(StoreEngine, engine);
        Fixture f(engine, m_server);
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
        // Three June 2026 days for Hired: annual leave on the 5th and the 29th, and a Saturday
        // worked on the 27th.
        QVERIFY2(f.book->setDays({{Hired, QDate(2026, 6, 5), 2, {}, f.annual},
                                  {Hired, QDate(2026, 6, 27), 6, {}}, // a Saturday worked
                                  {Hired, QDate(2026, 6, 29), 2, {}, f.annual}},
                                 &error),
                 qPrintable(error));
        // Hired is the first of the three employees asked.
        const Employees hired{f.asked().first()};
        QVector<LeaveYear> monthEnd;
        QVector<LeaveYear> periodEnd;
        QVERIFY2(f.book->leaveBalancesAt(hired, QDate(2026, 6, 30), &monthEnd, &error), qPrintable(error));
        QVERIFY2(f.book->leaveBalancesAt(hired, QDate(2026, 6, 25), &periodEnd, &error), qPrintable(error));
        // 25 June leaves out the leave on the 29th and the credit on the 27th, 2 halves each.
        QCOMPARE(periodEnd[0].annual.usedHalves, monthEnd[0].annual.usedHalves - 2);
        QCOMPARE(periodEnd[0].bank.credited, monthEnd[0].bank.credited - 2);
        QVector<LeaveYear> before;
        QVERIFY2(f.book->leaveBalancesAt(hired, QDate(2026, 6, 4), &before, &error), qPrintable(error));
        // 4 June also leaves out the 5th, 2 halves fewer again.
        QCOMPARE(before[0].annual.usedHalves, periodEnd[0].annual.usedHalves - 2);
    }

    // A file opened read-only keeps nothing and still reads the balances the other reckoning gives.
    void readOnlyBookStillReads()
    {
        Fixture f(StoreEngine::Sqlite, m_server);
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
        // query_only makes SQLite refuse every write on this connection from here on.
        QVERIFY(f.store.exec(QStringLiteral("PRAGMA query_only = 1")));
        QCOMPARE(f.differences(&error), QString());
        // No kept row exists after the read, so setting the days in open kept none, and the
        // balances were counted without being kept.
        QCOMPARE(f.store.column(QStringLiteral("SELECT count(*) FROM leave_totals")), QStringList{"0"});
    }

    // A kept year whose records change after it was kept is counted again, also when the stamp's
    // version was read before a write that came in between.
    void staleRowIsMadeAgain()
    {
        Fixture f(StoreEngine::Sqlite, m_server);
        QString error;
        QVERIFY2(f.open(&error), qPrintable(error));
        QCOMPARE(f.differences(&error), QString());
        // A row kept from an older version of the records, as a reader overtaken by a write leaves it.
        QVERIFY(
            f.store.exec(QStringLiteral("UPDATE leave_totals SET version = version - 1, counts = '1:0:40' "
                                        "WHERE myname = ? AND year = '2023'"),
                         {Left}));
        // A row with an older version and made-up counts still yields the reckoned balances, so it
        // is not taken as it stands.
        QCOMPARE(f.differences(&error), QString());
        // Counts that cannot be read at all, on every one of Left's rows, while the versions stay
        // current.
        QVERIFY(
            f.store.exec(QStringLiteral("UPDATE leave_totals SET counts = 'x' WHERE myname = ?"), {Left}));
        QCOMPARE(f.differences(&error), QString());
    }

    void countsText()
    {
        // Three totals of three numbers each, written as colon-joined triples separated by spaces.
        const YearTotals totals{{3, 12, 4}, {3, 0, 2}, {12, 5, 1}};
        YearTotals read;
        QCOMPARE(LeaveTotalsText(totals), QStringLiteral("3:12:4 3:0:2 12:5:1"));
        QVERIFY(ReadLeaveTotalsText(LeaveTotalsText(totals), &read));
        QCOMPARE(read, totals);
        // Empty text reads as no totals, and extra spaces around and between the triples are
        // allowed.
        QVERIFY(ReadLeaveTotalsText(QString(), &read) && read.isEmpty());
        QVERIFY(ReadLeaveTotalsText(QStringLiteral(" 3:12:4  3:0:2 12:5:1 "), &read));
        QCOMPARE(read, totals);
        // Rejected: a first number of 13 or 0, too few or too many parts, an empty or non-digit
        // part, a negative number, a trailing letter, a comma as separator, and a number that is
        // too long.
        for (const char* bad : {"13:1:1", "0:1:1", "3:1", "3:1:", "a:1:1", "3:-1:2", "3:1:2:4", "3:1:2x",
                                "3:1:2,4:1:1", "3:1:1234567890"})
            QVERIFY2(!ReadLeaveTotalsText(QString::fromLatin1(bad), &read), bad);
    }
};

// Runs the test class without a GUI application; the .moc include serves the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(LeaveTotalsKeptTest)
#include "LeaveTotalsKeptTest.moc"
