// The dates and times punch files write: each form the readers take, and texts that look close
// but are not one.

#include "punch/PunchText.h"

#include <QTest>

using namespace vantrel;

using Times = QVector<QTime>;

class PunchTextTest : public QObject
{
    Q_OBJECT
private slots:
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        const QDate day(2026, 11, 3);
        QTest::newRow("iso") << QStringLiteral("2026-11-03") << day;
        QTest::newRow("slashes, one digit") << QStringLiteral("2026/11/3") << day;
        QTest::newRow("dots") << QStringLiteral("2026.11.03") << day;
        QTest::newRow("chinese") << QStringLiteral("2026年11月3日") << day;
        // The two-digit year 26 reads as 2026. Weekday texts such as 星期二, 周二 or （二） and
        // surrounding spaces are skipped, while other trailing text such as 上午 makes the whole
        // date invalid.
        QTest::newRow("two-digit year, weekday") << QStringLiteral("26-11-03 星期二") << day;
        QTest::newRow("weekday as 周") << QStringLiteral(" 2026-11-03 周二 ") << day;
        QTest::newRow("weekday in brackets") << QStringLiteral("2026-11-03（二）") << day;
        // A date that fits a form but does not exist, such as February 30, gives an invalid QDate
        // and is not rolled over.
        QTest::newRow("no such day") << QStringLiteral("2026-02-30") << QDate();
        QTest::newRow("three-digit year") << QStringLiteral("202-11-03") << QDate();
        QTest::newRow("text after") << QStringLiteral("2026-11-03 上午") << QDate();
        QTest::newRow("a time") << QStringLiteral("08:58") << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(PunchDate(text), expected);
    }

    void dateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2026, 11, 3);
        QTest::newRow("attlog") << QStringLiteral("2026-11-03 08:58:12") << QDateTime(day, QTime(8, 58, 12));
        QTest::newRow("T and minutes") << QStringLiteral("2026-11-03T08:58") << QDateTime(day, QTime(8, 58));
        QTest::newRow("slashes, one-digit hour")
            << QStringLiteral("2026/11/3 8:05") << QDateTime(day, QTime(8, 5));
        QTest::newRow("weekday between")
            << QStringLiteral("26-11-03 星期二 18:02") << QDateTime(day, QTime(18, 2));
        QTest::newRow("full-width colon")
            << QStringLiteral("2026-11-03 08：58") << QDateTime(day, QTime(8, 58));
        // Hour 24 is refused even at :00. A date alone, a time alone or trailing text also give an
        // invalid QDateTime.
        QTest::newRow("hour 24") << QStringLiteral("2026-11-03 24:00") << QDateTime();
        QTest::newRow("date only") << QStringLiteral("2026-11-03") << QDateTime();
        QTest::newRow("time only") << QStringLiteral("08:58") << QDateTime();
        QTest::newRow("trailing text") << QStringLiteral("2026-11-03 08:58 x") << QDateTime();
    }
    void dateTimes()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(PunchDateTime(text), expected);
    }

    // One time, several set apart, several run together, and cells that hold no time.
    void cellTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Times>("expected");
        QTest::newRow("one") << QStringLiteral("8:58") << true << Times{QTime(8, 58)};
        QTest::newRow("with seconds") << QStringLiteral("08:58:30") << true << Times{QTime(8, 58, 30)};
        // Run-together times split only when every hour has two digits, so "08:5818:02" gives two
        // times while "8:5818:02" is refused.
        QTest::newRow("run together")
            << QStringLiteral("08:5818:02") << true << Times{QTime(8, 58), QTime(18, 2)};
        QTest::newRow("line breaks and spaces")
            << QStringLiteral("08:58\r\n12:01  13:00\n18:02") << true
            << Times{QTime(8, 58), QTime(12, 1), QTime(13, 0), QTime(18, 2)};
        QTest::newRow("run together, then apart")
            << QStringLiteral("08:3017:35 21:04") << true << Times{QTime(8, 30), QTime(17, 35), QTime(21, 4)};
        // An empty cell is accepted and yields no times. For refused cells only the false result
        // is checked, not the times.
        QTest::newRow("empty") << QString() << true << Times{};
        QTest::newRow("one-digit hour run together") << QStringLiteral("8:5818:02") << false << Times{};
        QTest::newRow("a letter") << QStringLiteral("8x:58") << false << Times{};
        QTest::newRow("minute 60") << QStringLiteral("08:60") << false << Times{};
        // A second time cut short to "18:0" fails the whole cell, not just the last time.
        QTest::newRow("cut short") << QStringLiteral("08:5818:0") << false << Times{};
    }
    void cellTimes()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(Times, expected);
        Times times;
        QCOMPARE(SplitPunchTimes(text, &times), ok);
        if (ok)
            QCOMPARE(times, expected);
    }

    // Spreadsheet cells: a date-styled number keeps its time of day, a bare fraction is a time,
    // 次日 moves a time to the next day.
    void cells()
    {
        // CellDateTime keeps the time of day given by the .5 part (12:00), and CellDate gives the
        // day alone.
        const TableCell dateTime{QStringLiteral("2026-11-03"), true, 46329.5, QDate(2026, 11, 3)};
        QCOMPARE(CellDateTime(dateTime), QDateTime(QDate(2026, 11, 3), QTime(12, 0)));
        QCOMPARE(CellDate(dateTime), QDate(2026, 11, 3));
        // 0.375 of a day is 9 hours, hence 09:00; with no date, the same cell gives no
        // CellDateTime.
        const TableCell fraction{QStringLiteral("0.375"), true, 0.375, {}};
        QCOMPARE(CellTime(fraction), QTime(9, 0));
        QCOMPARE(CellDateTime(fraction), QDateTime());
        bool nextDay = false;
        // The 次日 prefix is stripped from the time and reported through the optional nextDay flag.
        QCOMPARE(CellTime(TableCell{QStringLiteral("次日 01:02"), false, 0, {}}, &nextDay), QTime(1, 2));
        QVERIFY(nextDay);
        // 1.5 is more than a whole day, so it gives an invalid QTime rather than a wrapped 12:00.
        QCOMPARE(CellTime(TableCell{QStringLiteral("1.5"), true, 1.5, {}}), QTime());
        // Blank, dashed and 未打卡 cells all count as no punch. A cell holding a time does not, even
        // with 缺卡 before it.
        for (const char16_t* none : {u"", u" -- ", u"未打卡", u"—"})
            QVERIFY(IsNoPunchText(QStringView(none)));
        QVERIFY(!IsNoPunchText(u"缺卡 08:00"));
    }
};

QTEST_GUILESS_MAIN(PunchTextTest)
#include "PunchTextTest.moc"
