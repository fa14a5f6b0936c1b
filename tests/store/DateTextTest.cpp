/*
 * Checks the store's date and text helpers against fixed tables. It covers timestamps and the
 * date, month and year keys made from a date-time, weekday numbers, and dates read back from key
 * text and month text. It also covers the split helpers, month text, and the settings items read
 * from the settings carrier. Each data-driven test takes its rows from the matching _data slot and
 * fetches them by column name.
 */
#include "store/DateText.h"
#include "app/GlobalState.h"
#include "store/Settings.h"

#include <QTest>

using namespace vantrel;

class DateTextTest : public QObject
{
    Q_OBJECT
private slots:
    void keysOfDateTime_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("dateKey");
        QTest::addColumn<QString>("monthKey");
        QTest::addColumn<QString>("yearText");
        QTest::newRow("first day") << QDateTime(QDate(2009, 1, 1), QTime(0, 0)) << "2009/01/01 00:00:00"
                                   << "2009/01/01"
                                   << "2009/01"
                                   << "2009";
        QTest::newRow("last second") << QDateTime(QDate(2018, 12, 31), QTime(23, 59, 59))
                                     << "2018/12/31 23:59:59"
                                     << "2018/12/31"
                                     << "2018/12"
                                     << "2018";
        QTest::newRow("afternoon") << QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9)) << "2015/03/05 14:07:09"
                                   << "2015/03/05"
                                   << "2015/03"
                                   << "2015";
    }
    // The last check builds the same date at midnight, so the date key depends on the date alone:
    // 2015/03/05 14:07:09 and 2015/03/05 00:00:00 both give "2015/03/05".
    void keysOfDateTime()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, timestamp);
        QFETCH(QString, dateKey);
        QFETCH(QString, monthKey);
        QFETCH(QString, yearText);
        QCOMPARE(TimestampText(when), timestamp);
        const DateKeys keys = MakeDateKey(when);
        QCOMPARE(keys.dateKey, dateKey);
        QCOMPARE(keys.monthKey, monthKey);
        QCOMPARE(keys.yearText, yearText);
        QCOMPARE(MakeDateKey(QDateTime(when.date(), QTime(0, 0))).dateKey, dateKey);
    }

    // Monday is 1 and Sunday is 7: 2 March 2015 was a Monday, so 1 March gives 7 and Saturday 7
    // March gives 6.
    void weekdayNumbers()
    {
        QCOMPARE(WeekdayNumber(QDate(2015, 3, 2)), 1);
        QCOMPARE(WeekdayNumber(QDate(2015, 3, 1)), 7);
        QCOMPARE(WeekdayNumber(QDate(2015, 3, 7)), 6);
    }

    // Both the slash key form and the month-text form are read, with or without padded months and
    // days. A year of zero or one past 9999, a three-digit day, full-width digits and trailing
    // text all give a null QDate. A single final line break is still accepted.
    void dateOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("month text, one-digit day") << "2015年03月1日" << QDate(2015, 3, 1);
        QTest::newRow("date key") << "2015/03/01" << QDate(2015, 3, 1);
        QTest::newRow("unpadded month") << "2015年3月5日" << QDate(2015, 3, 5);
        QTest::newRow("two-digit day") << "2016年02月29日" << QDate(2016, 2, 29);
        QTest::newRow("not a date") << "1日" << QDate();
        QTest::newRow("last year a key holds") << "9999/12/31" << QDate(9999, 12, 31);
        QTest::newRow("year past a key") << "10000/01/01" << QDate();
        QTest::newRow("year beyond the clock") << "1975277905/1/1" << QDate();
        QTest::newRow("year zero") << "0年1月1日" << QDate();
        QTest::newRow("final line break") << "2015/03/01\n" << QDate(2015, 3, 1);
        QTest::newRow("three-digit day") << "2015/03/011" << QDate();
        QTest::newRow("full-width digits") << "２０１５/03/01" << QDate();
        QTest::newRow("text after the day") << "2015年3月5日 " << QDate();
    }
    void dateOfText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(DateOfText(text), date);
    }

    // TextBefore gives an empty string both when the separator comes first and when it is missing.
    // TextAfter splits at the first separator only, so the date after the year keeps its second
    // slash.
    void textHelpers()
    {
        QCOMPARE(TextBefore(QStringLiteral("C:\\WINDOWS\\"), QStringLiteral(":")), QStringLiteral("C"));
        QCOMPARE(TextAfter(QStringLiteral("2015/03/05 14:07:09"), QStringLiteral("/")),
                 QStringLiteral("03/05 14:07:09"));
        QCOMPARE(TextBefore(QStringLiteral("/x"), QStringLiteral("/")), QString());
        QCOMPARE(TextBefore(QStringLiteral("abc"), QStringLiteral("/")), QString());
        QCOMPARE(MonthText(2009, 1), QStringLiteral("2009年01月"));
        QCOMPARE(MonthText(2018, 12), QStringLiteral("2018年12月"));
    }

    // Items are numbered from 1 to 12. Item 0, 13 and negative numbers all give an empty string
    // rather than failing.
    void settingsItems_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("item");
        QTest::newRow("first") << 1 << "每天";
        QTest::newRow("password") << 10 << "594082";
        QTest::newRow("table") << 11 << "who";
        QTest::newRow("timer") << 12 << "100";
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("past the end") << 13 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void settingsItems()
    {
        QFETCH(int, n);
        QFETCH(QString, item);
        QCOMPARE(SettingsItem(n), item);
    }

    // Only the list between the first pair of markers is read and split at commas. The second
    // marked list and the comma-separated text outside the markers are ignored. With no markers
    // every item is empty. The carrier is cleared at the end so this text is not left behind for
    // code that runs later.
    void settingsReadOnlyTheMarkedList()
    {
        SettingsCarrier = QStringLiteral("a,b 特征文本_1{x,y}特征文本_2 特征文本_1{z}特征文本_2 c,d");
        QCOMPARE(SettingsItem(1), QStringLiteral("x"));
        QCOMPARE(SettingsItem(2), QStringLiteral("y"));
        QCOMPARE(SettingsItem(3), QString());
        SettingsCarrier = QStringLiteral("no markers, here");
        QCOMPARE(SettingsItem(1), QString());
        SettingsCarrier.clear();
    }
};

QTEST_GUILESS_MAIN(DateTextTest)
#include "DateTextTest.moc"
