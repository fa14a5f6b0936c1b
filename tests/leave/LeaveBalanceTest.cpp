// A year's balances in halves: annual leave with the days carried from the year before and their
// expiry, leave outside employment, half days; the 调休 bank with its expiry and overdraft; the
// rules' stored text.

#include "leave/LeaveRules.h"

#include <QTest>

using namespace vantrel;

namespace
{

// Reads a yyyy-MM-dd literal; text that does not match gives an invalid QDate.
QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// The kind id that the LeaveUse rows below carry as annual leave.
constexpr int Annual = 1;
// Up to 5 days carried over, usable until 31 March of the new year.
const CarryOver FiveUntilMarch{5, 3, 31};
// 16 years worked in 2026 and 15 in 2025: 10 days a year.
const LeaveDates TenDays{day("2010-01-01"), {}, {}};

} // namespace

class LeaveBalanceTest : public QObject
{
    Q_OBJECT
private slots:
    // fromCarried lists, for each use in the balance's order, the halves drawn from the carried
    // days.
    void carriedDaysAreUsedFirstUntilTheyExpire_data()
    {
        QTest::addColumn<QDate>("asOf");
        QTest::addColumn<QVector<LeaveUse>>("uses");
        QTest::addColumn<QVector<int>>("fromCarried");
        QTest::addColumn<int>("expired");
        QTest::addColumn<int>("remaining");
        // 2025 leaves 7 of its 10 days: 5 carried (10 halves); 2026 has 20 halves of its own.
        QTest::newRow("before the expiry")
            << day("2026-03-01") << QVector<LeaveUse>{{day("2026-02-10"), Annual, 2}} << QVector<int>{2} << 0
            << 28;
        // The uses are given out of date order but drawn in date order: 10 February takes 2 halves
        // and 31 March, the last valid day, takes 1 from the carried 10, while 1 April takes none;
        // the 7 halves left expire, and 20 − 2 = 18 remain.
        QTest::newRow("on the last day and after") << day("2026-12-14")
                                                   << QVector<LeaveUse>{{day("2026-04-01"), Annual, 2},
                                                                        {day("2026-02-10"), Annual, 2},
                                                                        {day("2026-03-31"), Annual, 1}}
                                                   << QVector<int>{2, 1, 0} << 7 << 18;
        // Five full days in January use up the 10 carried halves, and the sixth draws on the
        // year's own 20, leaving 18 with nothing to expire.
        QTest::newRow("more than carried")
            << day("2026-03-01")
            << QVector<LeaveUse>{{day("2026-01-05"), Annual, 2}, {day("2026-01-06"), Annual, 2},
                                 {day("2026-01-07"), Annual, 2}, {day("2026-01-08"), Annual, 2},
                                 {day("2026-01-09"), Annual, 2}, {day("2026-01-12"), Annual, 2}}
            << QVector<int>{2, 2, 2, 2, 2, 0} << 0 << 18;
    }
    void carriedDaysAreUsedFirstUntilTheyExpire()
    {
        QFETCH(QDate, asOf);
        QFETCH(QVector<LeaveUse>, uses);
        QFETCH(QVector<int>, fromCarried);
        QFETCH(int, expired);
        QFETCH(int, remaining);
        // 2025 uses 3 days (6 halves) of its 10 days, leaving 7, which the cap cuts to 5 days: the
        // 10 carried halves asserted below.
        const QVector<LeaveUse> before{
            {day("2025-05-06"), Annual, 2}, {day("2025-05-07"), Annual, 2}, {day("2025-05-08"), Annual, 2}};
        const AnnualBalance balance =
            AnnualBalanceCarried(TenDays, 2026, {}, FiveUntilMarch, before, uses, asOf);
        QCOMPARE(balance.carried, 10);
        // The carry's end date is its month and day placed in the balance's year.
        QCOMPARE(balance.carriedUntil, day("2026-03-31"));
        QVector<int> drawn;
        // Collects fromCarried in the order of balance.used; the expectations only match when that
        // order is by date.
        for (const UsedLeave& used : balance.used)
            drawn.append(used.fromCarried);
        QCOMPARE(drawn, fromCarried);
        QCOMPARE(balance.carriedExpired, expired);
        QCOMPARE(balance.remaining, remaining);
    }

    void carryIsCappedAndNeedsAKnownYearBefore_data()
    {
        QTest::addColumn<LeaveDates>("dates");
        QTest::addColumn<CarryOver>("carry");
        QTest::addColumn<int>("carried");
        // With a cap of 3 days, 6 halves carry over out of the 7 days left; a null start of
        // working life leaves no year before to count, and a hire in 2026 gives no earlier year of
        // employment.
        QTest::newRow("capped at the days allowed") << TenDays << CarryOver{3, 3, 31} << 6;
        QTest::newRow("no carry-over") << TenDays << CarryOver{} << 0;
        QTest::newRow("unknown year before") << LeaveDates{QDate(), {}, {}} << FiveUntilMarch << 0;
        QTest::newRow("joined this year")
            << LeaveDates{day("2010-01-01"), day("2026-02-01"), {}} << FiveUntilMarch << 0;
    }
    void carryIsCappedAndNeedsAKnownYearBefore()
    {
        QFETCH(LeaveDates, dates);
        QFETCH(CarryOver, carry);
        QFETCH(int, carried);
        // There are no uses in either year, so only the cap and the dates decide; an asOf of 2
        // January falls before any expiry.
        QCOMPARE(AnnualBalanceCarried(dates, 2026, {}, carry, {}, {}, day("2026-01-02")).carried, carried);
    }

    void leaveOutsideEmploymentIsListedNotCounted()
    {
        // Employed from 1 March to 31 October 2026; one use falls before that span, one inside it
        // and one after it.
        const LeaveDates dates{day("2010-01-01"), day("2026-03-01"), day("2026-10-31")};
        const QVector<LeaveUse> uses{
            {day("2026-02-27"), Annual, 2}, {day("2026-05-04"), Annual, 1}, {day("2026-11-02"), Annual, 2}};
        // AnnualBalanceOf with 0 carried, so only the year's own entitlement counts.
        const AnnualBalance balance =
            AnnualBalanceOf(AnnualEntitlementOf(dates, 2026), dates, 2026, 0, {}, uses, day("2026-12-14"));
        QCOMPARE(balance.used.size(), 3);
        QCOMPARE(balance.used[0].standing, UseStanding::BeforeJoining);
        QCOMPARE(balance.used[1].standing, UseStanding::Counted);
        QCOMPARE(balance.used[2].standing, UseStanding::AfterLeaving);
        // Only the half day of 4 May counts; the other two stay in used with their standing but
        // add nothing.
        QCOMPARE(balance.usedHalves, 1);
        // 1 March to 31 October: 245 x 10 / 365 = 6.71, 6 days; half a day taken.
        QCOMPARE(balance.entitlement.days, 6);
        // 6 days are 12 halves, less the 1 half taken.
        QCOMPARE(balance.remaining, 11);
        QCOMPARE(HalvesText(balance.remaining), QStringLiteral("5.5"));
    }

    // An expiryMonths of 0 keeps credits for ever; each BankDay holds a date, its halves, and true
    // for a credit or false for a debit.
    void bank_data()
    {
        QTest::addColumn<int>("expiryMonths");
        QTest::addColumn<QVector<BankDay>>("days");
        QTest::addColumn<QVector<int>>("openingCreditedUsedExpiredRemaining");
        // Credits of 2 + 1 = 3 halves, a debit of 2, and 1 half remaining.
        QTest::newRow("credits and a debit") << 0
                                             << QVector<BankDay>{{day("2026-01-03"), 2, true},
                                                                 {day("2026-01-10"), 1, true},
                                                                 {day("2026-02-02"), 2, false}}
                                             << QVector<int>{0, 3, 2, 0, 1};
        // The December credit (valid to 6 January) is used first; the January one is valid to 3 February.
        QTest::newRow("oldest credit first, the rest expires")
            << 1
            << QVector<BankDay>{{day("2025-12-06"), 2, true},
                                {day("2026-01-03"), 2, true},
                                {day("2026-01-05"), 2, false}}
            << QVector<int>{2, 2, 2, 2, 0};
        // A November 2025 credit that lasts one month ends in December 2025, so it neither opens
        // 2026 nor expires within it.
        QTest::newRow("expired before the year")
            << 1 << QVector<BankDay>{{day("2025-11-06"), 2, true}} << QVector<int>{0, 0, 0, 0, 0};
        // With no expiry, a 2024 credit still opens 2026.
        QTest::newRow("no expiry keeps old credits")
            << 0 << QVector<BankDay>{{day("2024-11-06"), 2, true}} << QVector<int>{2, 0, 0, 0, 2};
        // The debit comes first and takes the bank below zero; the 1 half credited afterwards
        // leaves 1 − 2 = −1.
        QTest::newRow("overdraft made up by a later credit")
            << 0 << QVector<BankDay>{{day("2026-03-02"), 2, false}, {day("2026-03-07"), 1, true}}
            << QVector<int>{0, 1, 2, 0, -1};
        // A credit and a debit on one day, with the debit listed first: 1 half is credited and
        // used, and nothing is left or expires.
        QTest::newRow("a day's credit before its debit")
            << 1 << QVector<BankDay>{{day("2026-05-09"), 1, false}, {day("2026-05-09"), 1, true}}
            << QVector<int>{0, 1, 1, 0, 0};
        // This row alone is employed from 1 February to 30 November 2026, so the January and
        // December credits both fall outside and every figure is 0.
        QTest::newRow("outside employment")
            << 0 << QVector<BankDay>{{day("2026-01-03"), 2, true}, {day("2026-12-05"), 2, true}}
            << QVector<int>{0, 0, 0, 0, 0};
    }
    void bank()
    {
        QFETCH(int, expiryMonths);
        QFETCH(QVector<BankDay>, days);
        QFETCH(QVector<int>, openingCreditedUsedExpiredRemaining);
        // The data tag picks out the one row that needs employment dates; every other row passes
        // null hire and leave dates.
        const bool outside = QByteArray(QTest::currentDataTag()) == "outside employment";
        const LeaveDates dates{day("2010-01-01"), outside ? day("2026-02-01") : QDate(),
                               outside ? day("2026-11-30") : QDate()};
        const BankBalance balance = BankBalanceOf(days, 2026, expiryMonths, dates, day("2026-12-14"));
        // Compares the five figures at once, in the order given by the column's name.
        QCOMPARE((QVector<int>{balance.opening, balance.credited, balance.usedHalves, balance.expired,
                               balance.remaining}),
                 openingCreditedUsedExpiredRemaining);
    }

    void rulesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        // "{}" parses to the defaults; 02-29 is accepted as a carry end even though not every year
        // has that day, while 02-30 is rejected.
        QTest::newRow("empty object: defaults") << QStringLiteral("{}") << true;
        QTest::newRow("all fields")
            << QStringLiteral(R"({"annualKinds":[3],"bankKinds":[4,5],"carryDays":5,"carryUntil":"02-29",)"
                              R"("bankExpiryMonths":6,"fixedAnnualDays":{"12":20}})")
            << true;
        QTest::newRow("not JSON") << QStringLiteral("annual") << false;
        QTest::newRow("negative carry") << QStringLiteral(R"({"carryDays":-1})") << false;
        QTest::newRow("no such day") << QStringLiteral(R"({"carryUntil":"02-30"})") << false;
        QTest::newRow("kind on both") << QStringLiteral(R"({"annualKinds":[3],"bankKinds":[3]})") << false;
        QTest::newRow("employee not a number") << QStringLiteral(R"({"fixedAnnualDays":{"x":3}})") << false;
        QTest::newRow("too many fixed days") << QStringLiteral(R"({"fixedAnnualDays":{"7":400}})") << false;
        QTest::newRow("expiry in years") << QStringLiteral(R"({"bankExpiryMonths":1200})") << false;
    }
    void rulesText()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        LeaveRules rules;
        // Set before parsing, so that a failed parse can be seen to leave the rules as they were.
        rules.carry.maxDays = 9;
        QString error;
        QCOMPARE(ParseLeaveRules(text, &rules, &error), parses);
        // A failure must give an error message and leave the 9 untouched.
        if (!parses) {
            QVERIFY(!error.isEmpty());
            QCOMPARE(rules.carry.maxDays, 9);
            return;
        }
        LeaveRules again;
        // Whatever parsed must survive being written back to text and parsed again unchanged.
        QVERIFY(ParseLeaveRules(LeaveRulesText(rules), &again, &error));
        QCOMPARE(again, rules);
    }

    void kindsDefaultByName()
    {
        const LeaveKinds kinds{
            {1, 2, QStringLiteral("年假")}, {2, 2, QStringLiteral("调休")}, {3, 3, QStringLiteral("事假")}};
        LeaveRules rules;
        // With no kinds set in the rules, the annual and bank kinds are found by the names 年假 and
        // 调休.
        QCOMPARE(AnnualKindsOf(rules, kinds), QVector<int>{1});
        QCOMPARE(BankKindsOf(rules, kinds), QVector<int>{2});
        rules.annualKinds = QVector<int>{1, 3};
        // Once set, the lists are used as they stand: an empty bank list gives no bank kinds
        // rather than the by-name default.
        rules.bankKinds = QVector<int>{};
        QCOMPARE(AnnualKindsOf(rules, kinds), (QVector<int>{1, 3}));
        QVERIFY(BankKindsOf(rules, kinds).isEmpty());
    }
};

// Runs the test class without a GUI application; the .moc include serves the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(LeaveBalanceTest)
#include "LeaveBalanceTest.moc"
