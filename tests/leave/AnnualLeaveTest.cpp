// The statutory annual leave of a year: tiers by years worked, changes of tier inside the year,
// joining and leaving, 29 February, leap years, a fixed number and an unknown 参加工作日期.

#include "leave/AnnualLeave.h"

#include <QTest>

using namespace vantrel;

namespace
{

QDate day(const char* text)
{
    // A text that does not fit yyyy-MM-dd yields a null QDate.
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class AnnualLeaveTest : public QObject
{
    Q_OBJECT
private slots:
    void anniversaries_data()
    {
        QTest::addColumn<QDate>("started");
        QTest::addColumn<QDate>("on");
        QTest::addColumn<int>("years");
        // YearsWorkedOn counts only completed years: the day before the anniversary is still 0.
        QTest::newRow("the day before the first") << day("2025-03-15") << day("2026-03-14") << 0;
        QTest::newRow("the first") << day("2025-03-15") << day("2026-03-15") << 1;
        // A day before the start gives 0.
        QTest::newRow("before starting") << day("2025-03-15") << day("2025-03-14") << 0;
        // Starting on 29 February, the anniversary in a common year counts from 1 March, so 28
        // February 2026 still counts as 9 years.
        QTest::newRow("29 Feb: 28 Feb of a common year") << day("2016-02-29") << day("2026-02-28") << 9;
        QTest::newRow("29 Feb: 1 March of a common year") << day("2016-02-29") << day("2026-03-01") << 10;
        // In a leap year the anniversary is 29 February itself: 2036 gives 20.
        QTest::newRow("29 Feb: 29 Feb of a leap year") << day("2016-02-29") << day("2036-02-29") << 20;
    }
    void anniversaries()
    {
        QFETCH(QDate, started);
        QFETCH(QDate, on);
        QFETCH(int, years);
        QCOMPARE(YearsWorkedOn(started, on), years);
    }

    void entitlement_data()
    {
        QTest::addColumn<QDate>("started");
        QTest::addColumn<QDate>("hired");
        QTest::addColumn<QDate>("left");
        QTest::addColumn<int>("year");
        // A value of -1 means no fixed number; entitlement() turns it into an empty optional.
        QTest::addColumn<int>("fixed"); // -1: none
        QTest::addColumn<int>("days");
        // A null hire or leaving date leaves that end of the year open.
        const QDate none;
        // 2026 has 365 days, 2028 366.
        QTest::newRow("20+ years, whole year") << day("2000-01-01") << none << none << 2026 << -1 << 15;
        // The first anniversary falls in 2027, so every day of 2026 earns 0.
        QTest::newRow("under 1 year all year") << day("2026-02-01") << none << none << 2026 << -1 << 0;
        // 73 days at 0, 292 at 5: 1460 / 365 = 4.
        QTest::newRow("1 year on 15 March") << day("2025-03-15") << none << none << 2026 << -1 << 4;
        // 181 x 5 + 184 x 10 = 2745; / 365 = 7.52.
        QTest::newRow("10 years on 1 July") << day("2016-07-01") << none << none << 2026 << -1 << 7;
        // 273 x 10 + 92 x 15 = 4110; / 365 = 11.26.
        QTest::newRow("20 years on 1 October") << day("2006-10-01") << none << none << 2026 << -1 << 11;
        // The tenth anniversary falls on 1 January, so the whole year is at 10 days.
        QTest::newRow("10 years on 1 January") << day("2016-01-01") << none << none << 2026 << -1 << 10;
        // 364 x 5 + 1 x 10 = 1830; / 365 = 5.01.
        QTest::newRow("10 years on 31 December") << day("2016-12-31") << none << none << 2026 << -1 << 5;
        // 59 x 5 + 306 x 10 = 3355; / 365 = 9.19.
        QTest::newRow("29 Feb start, 10 years on 1 March")
            << day("2016-02-29") << none << none << 2026 << -1 << 9;
        // 184 x 10 / 365 = 5.04.
        QTest::newRow("joining on 1 July")
            << day("2010-01-01") << day("2026-07-01") << none << 2026 << -1 << 5;
        // 181 x 15 / 365 = 7.43.
        QTest::newRow("leaving on 30 June")
            << day("2000-01-01") << none << day("2026-06-30") << 2026 << -1 << 7;
        // 1 July to 30 September: 92 x 10 / 365 = 2.52.
        QTest::newRow("joining and leaving")
            << day("2010-01-01") << day("2026-07-01") << day("2026-09-30") << 2026 << -1 << 2;
        // A hire date before the year leaves the whole year counted: 16 years gives 10 days.
        QTest::newRow("joined an earlier year")
            << day("2010-01-01") << day("2020-05-05") << none << 2026 << -1 << 10;
        // 366 x 15 / 365 = 15.04: no more than the full year's days.
        QTest::newRow("leap year, whole") << day("2000-01-01") << none << none << 2028 << -1 << 15;
        // 184 x 15 / 365 = 7.56.
        QTest::newRow("leap year, joining on 1 July")
            << day("2000-01-01") << day("2028-07-01") << none << 2028 << -1 << 7;
        // A fixed number replaces the tier, whatever the years worked.
        QTest::newRow("fixed, whole year") << day("2025-01-01") << none << none << 2026 << 20 << 20;
        // 184 x 20 / 365 = 10.08.
        QTest::newRow("fixed, joining") << QDate() << day("2026-07-01") << none << 2026 << 20 << 10;
        // Someone who left before the year begins gets 0.
        QTest::newRow("left before the year")
            << day("2000-01-01") << none << day("2025-12-31") << 2026 << -1 << 0;
    }
    void entitlement()
    {
        QFETCH(QDate, started);
        QFETCH(QDate, hired);
        QFETCH(QDate, left);
        QFETCH(int, year);
        QFETCH(int, fixed);
        QFETCH(int, days);
        const AnnualEntitlement due =
            AnnualEntitlementOf({started, hired, left}, year, fixed < 0 ? std::optional<int>() : fixed);
        QVERIFY2(due.known, qPrintable(due.explanation));
        QCOMPARE(due.days, days);
        // The explanation must end with the number of days, unless the person was not employed
        // that year.
        QVERIFY(due.explanation.endsWith(QStringLiteral("%1 天").arg(days)) || !due.employed);
    }

    void explanationTellsTheSteps()
    {
        // 2016-07-01 reaches 10 years on 1 July 2026, so the text splits the year at that date and
        // shows the proration, which is cut down to 7.
        const AnnualEntitlement due = AnnualEntitlementOf({day("2016-07-01"), {}, {}}, 2026);
        QCOMPARE(due.explanation,
                 QStringLiteral("参加工作日期 2016-07-01\n"
                                "1月1日至6月30日 181 天：累计工作满 9 年，全年 5 天\n"
                                "7月1日至12月31日 184 天：累计工作满 10 年，全年 10 天\n"
                                "折算：(181×5 + 184×10) ÷ 365 = 7.52 天，不足 1 天的部分不计，为 7 天\n"
                                "本年年假 7 天"));
    }

    void missingStartIsUnknownNotNone()
    {
        // With no start date the tier cannot be known. The result is marked unknown while
        // employed, not counted as 0 days.
        const AnnualEntitlement due = AnnualEntitlementOf({QDate(), day("2020-01-01"), {}}, 2026);
        QVERIFY(!due.known);
        QVERIFY(due.employed);
        QVERIFY(due.explanation.contains(QStringLiteral("未知")));
    }
};

QTEST_GUILESS_MAIN(AnnualLeaveTest)
#include "AnnualLeaveTest.moc"
