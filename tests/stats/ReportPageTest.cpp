/*
 * Checks the HTML statistics page that BuildReportPage makes from a ReportModel. It covers the
 * fixed templates encoded to GBK, the layout of real and filler rows, the legend counts and day
 * total, weekday labels, the status picture each row gets, escaping of user text, and the encoding
 * of characters GBK lacks. Each test builds a small model with modelOfDays, sets codes, remarks or
 * counts, and searches the returned page for exact markup fragments. Tabs, spaces and CRLF line
 * endings in the expected strings therefore matter.
 */
#include "stats/ReportPage.h"
#include "platform/Gbk.h"

#include <QRegularExpression>
#include <QTest>

using namespace vantrel;

namespace
{

// Captions for the eight legend categories, in the order of the model's counts: counts[0] is shown
// after the first caption. userTextIsEscaped swaps in a hostile first caption.
LegendCaptions captions()
{
    return {QStringLiteral("正常上班"), QStringLiteral("休假"), QStringLiteral("请假"),
            QStringLiteral("缺勤"),     QStringLiteral("代班"), QStringLiteral("普通加班"),
            QStringLiteral("节日加班"), QStringLiteral("迟到")};
}

// One row per date key with empty status and remark, and dayCount set to the number of keys;
// counts are left as ReportModel starts them.
ReportModel modelOfDays(const QStringList& keys)
{
    ReportModel model;
    for (const QString& key : keys)
        model.rows.append({key, QString(), QString()});
    model.dayCount = int(keys.size());
    return model;
}

// Start of a table row that does not share the summary cell, so counting it gives the rows after
// the first. The first row starts differently, as oneRowPage shows.
const QString FurtherRowStart = QStringLiteral("<tr>\r\n<td width=\"70\"");
// Date cell of a filler row: a single space instead of a date.
const QString FillerDate = QStringLiteral("<td><font face=\"Arial\"> </font></td>");

} // namespace

class ReportPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Pins the GBK-encoded templates exactly: total byte sizes, the number of CRLF breaks, no
    // trailing break on the page, and the row template's exact start and end. Any edit to template
    // text fails here.
    void templatesAreByteExact()
    {
        const QByteArray page = platform::toGbk(ReportTemplate());
        QCOMPARE(page.size(), 2335);
        QCOMPARE(page.count("\r\n"), 61);
        QVERIFY(!page.endsWith("\r\n"));
        QVERIFY(page.contains("id=\"table1\"   style=\"font-size: 10pt\">"));
        const QByteArray row = platform::toGbk(RowTemplate());
        QCOMPARE(row.size(), 276);
        QVERIFY(row.startsWith("\r\n<td width=\"70\" bgcolor=\"#485C91\">\xA1\xA1</td>"));
        QVERIFY(row.endsWith("</font></td>\r\n"));
        QCOMPARE(platform::toGbk(CountLineTemplate()).size(), 36);
    }

    void oneRowPage()
    {
        ReportModel model = modelOfDays({QStringLiteral("2015/03/02")});
        model.rows[0].statusCode = QStringLiteral("1");
        model.rows[0].remark = QStringLiteral("外出");
        model.counts[0] = 3;
        // counts[0] of 3 should show in red next to the first caption; the other categories stay
        // plain.
        const QString page = BuildReportPage(model, QStringLiteral("小张"), captions());

        // The first row shares its table row with the summary cell.
        QVERIFY(page.contains(
            QStringLiteral("\t\t<tr>\r\n\t\t\r\n<td width=\"70\" bgcolor=\"#485C91\">\u3000</td>")));
        const qsizetype firstRow =
            page.indexOf(QStringLiteral("2015年03月02日<font color='#C0C0C0'>(星期一)</font>"));
        QVERIFY(firstRow > 0);
        // The first day's date comes before the summary cell's rowspan attribute, inside the same
        // table row.
        QVERIFY(firstRow < page.indexOf(QStringLiteral("rowspan=\"31\"")));
        QVERIFY(page.contains(QStringLiteral("<td>正常上班</td>")));
        QVERIFY(page.contains(QStringLiteral("src=\"1.bmp\"")));
        QVERIFY(page.contains(QStringLiteral("<font color=\"#485C91\">外出</font>")));

        // A single real row still gets eight further rows, all fillers with a blank date and
        // picture 0, giving nine rows in all. fullMonthHasNoFillerRows shows that 31 days need
        // none.
        QCOMPARE(page.count(FurtherRowStart), 8);
        QCOMPARE(page.count(FillerDate), 8);
        QCOMPARE(page.count(QStringLiteral("src=\"0.bmp\"")), 8);
        QVERIFY(page.contains(
            QStringLiteral("&nbsp;正常上班 <b><font color=red>3</font></b><br>&nbsp;休假 <b>0</b><br>")));
        // The seven categories left at zero each show a plain bold 0.
        QCOMPARE(page.count(QStringLiteral(" <b>0</b><br>")), 7);
        // The total is taken from dayCount, here 1.
        QVERIFY(page.contains(QStringLiteral("<b>总计(1天)</b>")));
        QVERIFY(page.contains(QStringLiteral("<title>小张 - 统计信息</title>")));
        QVERIFY(page.contains(QStringLiteral("color=\"#485C91\">小张</font>")));
        // The page ends with the closing markup and no trailing CRLF, matching the template check
        // above.
        QVERIFY(page.endsWith(QStringLiteral("</tr>\r\n\t\t</table>\r\n</body>\r\n</html>")));
    }

    // Thirty-one keys: thirty further rows after the first and no filler. 31 December 2015 is
    // labelled as a Thursday.
    void fullMonthHasNoFillerRows()
    {
        QStringList keys;
        for (int day = 1; day <= 31; ++day)
            keys.append(QStringLiteral("2015/12/%1").arg(day, 2, 10, QLatin1Char('0')));
        const QString page = BuildReportPage(modelOfDays(keys), QStringLiteral("小张"), captions());
        QCOMPARE(page.count(FurtherRowStart), 30);
        QCOMPARE(page.count(FillerDate), 0);
        QVERIFY(page.contains(QStringLiteral("2015年12月31日<font color='#C0C0C0'>(星期四)</font>")));
        QVERIFY(page.contains(QStringLiteral("<b>总计(31天)</b>")));
    }

    // WeekdayLabel takes the displayed date form. Sunday is set in bold, and text that is not a
    // date gives an empty label.
    void weekdayLabels_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("label");
        QTest::newRow("Sunday in bold") << QStringLiteral("2015年03月01日")
                                        << QStringLiteral("<font color='#C0C0C0'>(<b>星期日</b>)</font>");
        QTest::newRow("Monday") << QStringLiteral("2015年03月02日")
                                << QStringLiteral("<font color='#C0C0C0'>(星期一)</font>");
        QTest::newRow("Saturday") << QStringLiteral("2015年03月07日")
                                  << QStringLiteral("<font color='#C0C0C0'>(星期六)</font>");
        QTest::newRow("not a date") << QStringLiteral(" ") << QString();
    }
    void weekdayLabels()
    {
        QFETCH(QString, date);
        QFETCH(QString, label);
        QCOMPARE(WeekdayLabel(date), label);
    }

    // Statuses with no category from 1 to 8 get picture 0: a missing code, zero, nine (out of
    // range) and 3.9 (not an integer).
    void statusWithoutCategory_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("picture");
        QTest::newRow("none") << QString() << QStringLiteral("0");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0");
        // Named after the category, never after the stored text: the picture always exists.
        QTest::newRow("nine") << QStringLiteral("9") << QStringLiteral("0");
        QTest::newRow("fraction") << QStringLiteral("3.9") << QStringLiteral("0");
    }
    void statusWithoutCategory()
    {
        QFETCH(QString, code);
        QFETCH(QString, picture);
        ReportModel model = modelOfDays({QStringLiteral("2015/03/02")});
        model.rows[0].statusCode = code;
        const QString page = BuildReportPage(model, QStringLiteral("小张"), captions());
        // The picture cell follows the blank status cell of a row without a category.
        QVERIFY(
            page.contains(QStringLiteral("\t\t<td> </td>\r\n\t\t<td>\r\n\t\t<img border=\"0\" src=\"%1.bmp\"")
                              .arg(picture)));
    }

    // What a user typed shows as typed: no markup, no placeholder expansion.
    void userTextIsEscaped()
    {
        // Remarks, the employee name (in the title) and legend captions are all escaped. <, >, &
        // and " become entities, and { becomes &#123; so that texts like {/天数} are never taken as
        // placeholders.
        ReportModel model = modelOfDays({QStringLiteral("2015/03/02"), QStringLiteral("2015/03/03")});
        model.rows[1].remark = QStringLiteral("<b>{/天数}{/姓名} & \"q\"");
        LegendCaptions legend = captions();
        legend[0] = QStringLiteral("<i>{/计次}");
        const QString page = BuildReportPage(model, QStringLiteral("A<B>{/替换2}"), legend);
        QVERIFY(page.contains(QStringLiteral("&lt;b&gt;&#123;/天数}&#123;/姓名} &amp; &quot;q&quot;")));
        QVERIFY(page.contains(QStringLiteral("<title>A&lt;B&gt;&#123;/替换2} - 统计信息</title>")));
        QVERIFY(page.contains(QStringLiteral("&nbsp;&lt;i&gt;&#123;/计次} <b>0</b>")));
        QVERIFY(page.contains(QStringLiteral("<b>总计(2天)</b>")));
        // No raw placeholder survives in bold anywhere on the page.
        QVERIFY(!page.contains(QStringLiteral("<b>{")));
    }

    // Characters GBK cannot hold become decimal references: U+1F600 becomes &#128512; and U+0E01
    // becomes &#3585;.
    void charactersOutsideGbkBecomeReferences()
    {
        ReportModel model = modelOfDays({QStringLiteral("2015/03/02")});
        model.rows[0].remark =
            QStringLiteral("请假 ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(" \u0E01");
        const QString page = BuildReportPage(model, QStringLiteral("小张"), captions());
        QVERIFY(page.contains(QStringLiteral("请假 &#128512; &#3585;")));
        // ReportPageBytes encodes to GBK. Decoding gives the page back unchanged, and the bytes do
        // not start with the UTF-8 byte-order mark.
        const QByteArray bytes = ReportPageBytes(page);
        QCOMPARE(platform::fromGbk(bytes), page);
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    }
};

QTEST_MAIN(ReportPageTest)
#include "ReportPageTest.moc"
