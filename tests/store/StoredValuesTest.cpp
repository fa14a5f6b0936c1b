/*
 * Checks that each reader of a stored value understands the same text alike: status text through
 * category, calendar colour, report list, tallies and report page; colour text through
 * StoredColour; and names through DisplayText. Each data function lists the texts with the result
 * they must give, and the matching test checks them. The status and caption cases start a TestApp
 * and write straight into its tables with SQL, so they test what the app reads back rather than
 * what it wrote itself.
 */
#include "store/StoredValues.h"
#include "app/ControlColours.h"
#include "app/GlobalState.h"
#include "calendar/CalendarFixture.h"
#include "legend/Legend.h"
#include "model/AttendanceBook.h"
#include "stats/ReportPage.h"
#include "stats/ReportQuery.h"
#include "support/TestApp.h"

#include <QTest>

using namespace vantrel;
using vantrel::test::TestApp;

namespace
{

const QString EmployeeName = QStringLiteral("小张");

LegendCaptions defaultCaptions()
{
    return {QStringLiteral("正常上班"), QStringLiteral("休假"), QStringLiteral("请假"),
            QStringLiteral("缺勤"),     QStringLiteral("代班"), QStringLiteral("普通加班"),
            QStringLiteral("节日加班"), QStringLiteral("迟到")};
}

} // namespace

// Every reader of a stored day (calendar colour, report list, picture, tally) understands its
// status text the same way.
class StoredValuesTest : public QObject
{
    Q_OBJECT
private slots:
    // The rows set the rule: only a bare ASCII digit from 1 to 8 is a category. Whitespace around
    // it and leading zeros are allowed. Signs, fractions, exponents, full-width digits, inner
    // spaces and a trailing NUL all give 0.
    void statusTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("category");
        QTest::newRow("category") << "3" << 3;
        QTest::newRow("first") << "1" << 1;
        QTest::newRow("last") << "8" << 8;
        QTest::newRow("spaces around") << " 2 " << 2;
        QTest::newRow("tab and line break") << "\t5\r\n" << 5;
        QTest::newRow("leading zero") << "03" << 3;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("only spaces") << "  " << 0;
        QTest::newRow("nine") << "9" << 0;
        QTest::newRow("large") << "99999999999999999999" << 0;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("plus sign") << "+3" << 0;
        QTest::newRow("fraction") << "3.9" << 0;
        QTest::newRow("whole fraction") << "3.0" << 0;
        QTest::newRow("exponent") << "1e3" << 0;
        QTest::newRow("trailing letters") << "2abc" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("space inside") << "1 2" << 0;
        QTest::newRow("full-width digit") << "３" << 0;
        QTest::newRow("NUL after digit") << QString(QStringLiteral("4") + QChar(0)) << 0;
    }
    void statusTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, category);
        // The category is checked on its own first, so a failure here points at the parser rather
        // than at the later readers.
        QCOMPARE(CategoryOfStatus(text), category);

        TestApp app;
        QVERIFY(app.start());
        // A valid category takes the background of its legend label; category 0 takes White.
        const Colorref expected = category > 0 ? BackgroundColour(app.window().legendLabel(category)) : White;
        QCOMPARE(ColourOfStatus(app.window().book()->legend(), text), expected);

        // Stores one day whose myinfo is the row's raw text; the checks below expect it to be the
        // only record the report finds for this employee.
        app.exec("insert into who (myname, mydate, myinfo, beizhu, mytime) values (?, ?, ?, '', ?)",
                 {EmployeeName, "2015/03/02", text, "2015-03-02 00:00:00"});
        const ReportQueryResult result = app.window().book()->reportAllRecords(EmployeeName);
        QVERIFY(result.ok);
        QCOMPARE(result.model.rows.size(), 1);
        // The list shows the text exactly as stored, even when it names no category.
        QCOMPARE(result.model.rows.first().statusCode, text); // listed as stored
        // Only a valid category is tallied. For example, category 3 sets counts[2] to 1, while
        // category 0 leaves every count at zero.
        CategoryCounts counts{};
        if (category > 0)
            counts[std::size_t(category - 1)] = 1;
        QCOMPARE(result.model.counts, counts);

        const QString page = BuildReportPage(result.model, EmployeeName, defaultCaptions());
        // The caption is the category's entry in defaultCaptions, or a single space for category
        // 0.
        const QString caption =
            category > 0 ? defaultCaptions()[std::size_t(category - 1)] : QStringLiteral(" ");
        // The page pairs the caption cell with an image named after the category, such as "3.bmp";
        // category 0 gives " " and "0.bmp".
        QVERIFY(
            page.contains(QStringLiteral("<td>%1</td>\r\n\t\t<td>\r\n\t\t<img border=\"0\" src=\"%2.bmp\"")
                              .arg(caption)
                              .arg(category)));
    }

    void storedColours_data()
    {
        QTest::addColumn<QString>("text");
        // The valid range runs from 0 to 0xFFFFFF, and whitespace around the number is allowed.
        // Overflow, a sign, a fraction, empty text and words all return the fallback.
        QTest::addColumn<uint>("colour"); // 0xABCDEF: the fallback was taken
        QTest::newRow("black") << "0" << 0u;
        QTest::newRow("white") << "16777215" << 0xFFFFFFu;
        QTest::newRow("red") << "255" << 255u;
        QTest::newRow("spaces") << " 255 " << 255u;
        QTest::newRow("above white") << "16777216" << 0xABCDEFu;
        QTest::newRow("32-bit") << "4294967295" << 0xABCDEFu;
        QTest::newRow("64-bit") << "18446744073709551616" << 0xABCDEFu;
        QTest::newRow("negative") << "-1" << 0xABCDEFu;
        QTest::newRow("fraction") << "255.5" << 0xABCDEFu;
        QTest::newRow("empty (NULL)") << "" << 0xABCDEFu;
        QTest::newRow("text") << "red" << 0xABCDEFu;
    }
    void storedColours()
    {
        QFETCH(QString, text);
        QFETCH(uint, colour);
        QCOMPARE(StoredColour(text, 0xABCDEF), quint32(colour));
    }

    // Only NUL is replaced, by U+FFFD, wherever it stands; other control characters such as a tab
    // pass through unchanged.
    void displayTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "小张"
                               << "小张";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("NUL inside") << QString(QStringLiteral("小") + QChar(0) + QStringLiteral("张"))
                                    << QString(QStringLiteral("小") + QChar(0xFFFD) + QStringLiteral("张"));
        QTest::newRow("NUL at both ends") << QString(QChar(0) + QStringLiteral("A") + QChar(0))
                                          << QString(QChar(0xFFFD) + QStringLiteral("A") + QChar(0xFFFD));
        QTest::newRow("other control kept") << "A\tB"
                                            << "A\tB";
    }
    void displayTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(DisplayText(stored), shown);
    }

    // A NUL inside a stored name shows in the caption instead of ending it; the name itself,
    // which finds the records, stays as stored.
    void nameWithNulInCaption()
    {
        const QString name = QStringLiteral("小") + QChar(0) + QStringLiteral("张");
        TestApp app;
        QVERIFY(app.start());
        // The roster is written with a CRLF line ending. The restart makes the app read this
        // roster anew before the name is chosen.
        app.exec("update namess set namelists=?", {name + QStringLiteral("\r\n")});
        QVERIFY(app.restart());
        test::chooseEmployee(app, name);
        // The calendar keeps the raw name, NUL included, because that is the key that finds the
        // records.
        QCOMPARE(app.window().calendar().employee(), name);
        QVERIFY2(app.window().windowTitle().endsWith(QStringLiteral(" - 小\uFFFD张")),
                 qPrintable(app.window().windowTitle()));
    }
};

QTEST_MAIN(StoredValuesTest)
#include "StoredValuesTest.moc"
