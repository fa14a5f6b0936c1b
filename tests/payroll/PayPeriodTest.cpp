// Pay periods named by the month they end in, for start days 1..28, across a year's end; the
// settings as the book's options keep them.

#include "payroll/PayPeriod.h"

#include "model/AttendanceBook.h"
#include "support/EngineCases.h"

#include <QSignalSpy>

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Parses ISO text such as "2026-11-01". The rows that expect no period compare against QDate()
// instead.
QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

class PayPeriodTest : public QObject
{
    Q_OBJECT
private slots:
    // A period is named by the month it ends in. With start 26, "2026-11" runs from 26 October to
    // 25 November, and "2027-01" reaches back into the previous December. Start 1 gives the
    // calendar month, so February 2028 ends on the 29th.
    void periods_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("start");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("start 1: the calendar month")
            << "2026-11" << 1 << day("2026-11-01") << day("2026-11-30");
        QTest::newRow("start 1: February") << "2028-02" << 1 << day("2028-02-01") << day("2028-02-29");
        QTest::newRow("start 26") << "2026-11" << 26 << day("2026-10-26") << day("2026-11-25");
        QTest::newRow("start 26: January starts in December")
            << "2027-01" << 26 << day("2026-12-26") << day("2027-01-25");
        QTest::newRow("start 26: December") << "2026-12" << 26 << day("2026-11-26") << day("2026-12-25");
        // The period always ends on the day before the start day, so start 2 ends "2026-03" on 1
        // March.
        QTest::newRow("start 2: ends on the 1st") << "2026-03" << 2 << day("2026-02-02") << day("2026-03-01");
        // With start 28, the period that ends on 27 March begins on 28 February, so it crosses a
        // 28-day February.
        QTest::newRow("start 28: through February")
            << "2026-03" << 28 << day("2026-02-28") << day("2026-03-27");
        // A month of 13 and a month written with one digit both have to give an empty period with
        // invalid dates.
        QTest::newRow("no month") << "2026-13" << 26 << QDate() << QDate();
        QTest::newRow("no text of a month") << "2026-1" << 1 << QDate() << QDate();
    }
    void periods()
    {
        QFETCH(QString, month);
        QFETCH(int, start);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const PayPeriod period = PayPeriodOfText(month, start);
        QCOMPARE(period.first, first);
        QCOMPARE(period.last, last);
        // The containment checks are skipped for the rows without a period, since there is nothing
        // for a day to lie in.
        if (first.isValid()) {
            // Every day of the period lies in it, and the next period starts the day after.
            QCOMPARE(PayPeriodContaining(first, start), period);
            QCOMPARE(PayPeriodContaining(last, start), period);
            // The day after a period's last day must open the next period, so periods leave no
            // gap. For example, with start 26 and a last day of 25 November, the next period
            // begins on 26 November.
            QCOMPARE(PayPeriodContaining(last.addDays(1), start).first, last.addDays(1));
        }
    }

    void containing_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("start");
        QTest::addColumn<QDate>("last");
        // With start 26, 26 December is the first day of the period named 2027-01, which ends on
        // 25 January. 25 December is still the last day of December's period.
        QTest::newRow("the start day begins the next month's")
            << day("2026-12-26") << 26 << day("2027-01-25");
        QTest::newRow("the day before it") << day("2026-12-25") << 26 << day("2026-12-25");
        QTest::newRow("early January") << day("2026-01-10") << 26 << day("2026-01-25");
        QTest::newRow("start 1") << day("2026-12-31") << 1 << day("2026-12-31");
    }
    void containing()
    {
        QFETCH(QDate, day);
        QFETCH(int, start);
        QFETCH(QDate, last);
        QCOMPARE(PayPeriodContaining(day, start).last, last);
    }

    // Runs once, before any slot, so that each row of settingsStoredAndChecked can take a new book
    // from m_engines.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_engines.start(&error), qPrintable(error));
    }

    // The rows come from EngineCases::addRows, and each row builds its own book with
    // m_engines.newBook().
    void settingsStoredAndChecked_data() { EngineCases::addRows(); }
    void settingsStoredAndChecked()
    {
        const auto store = m_engines.newBook();
        QVERIFY2(store->isReady(), qPrintable(store->error()));
        AttendanceBook book(store->db());
        QString error;
        QVERIFY2(book.load(&error), qPrintable(error));
        // A book whose options hold nothing reports the default PaySettings.
        QCOMPARE(book.paySettings(), PaySettings());

        QSignalSpy changed(&book, &AttendanceBook::paySettingsChanged);
        const PaySettings chosen{26, {1, 6}};
        QVERIFY2(book.storePaySettings(chosen, &error), qPrintable(error));
        // Storing the settings must emit paySettingsChanged exactly once.
        QCOMPARE(changed.size(), 1);
        // A second book on the same database reads the chosen settings, which shows they were
        // written to the options table and not only held in memory.
        AttendanceBook other(store->db());
        QVERIFY2(other.load(&error), qPrintable(error));
        QCOMPARE(other.paySettings(), chosen);

        // Start days 0 and 29 lie outside 1..28, and the third entry pairs a valid start day with
        // a status list holding 9. Each one must be refused with a message, and after all three
        // the book still holds `chosen`.
        for (const PaySettings& wrong : {PaySettings{0, {1}}, PaySettings{29, {1}}, PaySettings{5, {9}}}) {
            error.clear();
            QVERIFY(!book.storePaySettings(wrong, &error));
            QVERIFY(!error.isEmpty());
        }
        QCOMPARE(book.paySettings(), chosen);
        // Writing 'x' into the start-day option makes the stored setting unreadable. Reloading
        // then fails, and `other` falls back to the defaults instead of keeping 26.
        QVERIFY(
            store->exec(QStringLiteral("update options set value='x' where name=?"), {PayPeriodStartOption}));
        QVERIFY(!other.reloadPaySettings(&error));
        QCOMPARE(other.paySettings(), PaySettings()); // the defaults stand in
    }

private:
    EngineCases m_engines;
};

QTEST_GUILESS_MAIN(PayPeriodTest)
#include "PayPeriodTest.moc"
