// The punch rules: how a day's punches become its category, note and punch times, and the rules'
// stored text.

#include "punch/PunchRules.h"
#include "holidays/HolidayCalendar.h"

#include <QRegularExpression>
#include <QTest>

using namespace vantrel;

namespace
{

// The week of Monday 2026-12-14: Wednesday the 16th is a holiday, Sunday the 20th a working day.
const QDate Monday(2026, 12, 14);
// Holiday16 and SwappedSunday are the two dates weekCalendar marks; Saturday stays unmarked, so it
// is an ordinary rest day in the rest-day rows.
const QDate Holiday16(2026, 12, 16);
const QDate Saturday(2026, 12, 19);
const QDate SwappedSunday(2026, 12, 20);

// Built anew for each DeriveDays call. The row for the 17th to the 20th relies on the Saturday
// having no entry and the Sunday being a working day.
HolidayCalendar weekCalendar()
{
    HolidayCalendar calendar;
    calendar.insert({Holiday16, HolidayKind::DayOff, QStringLiteral("节日")});
    calendar.insert({SwappedSunday, HolidayKind::WorkingDay, QStringLiteral("调休")});
    return calendar;
}

// "yyyy-MM-dd hh:mm[:ss]" texts, in the order given.
QVector<QDateTime> punchesOf(const QStringList& texts)
{
    QVector<QDateTime> punches;
    for (const QString& text : texts) {
        // "yyyy-MM-dd HH:mm" is exactly 16 characters, so any longer text is read with seconds:
        // "2026-12-14 08:59:59" (19 characters) takes the seconds format. A text that fits neither
        // format yields an invalid QDateTime, which is still appended.
        const QString format =
            text.size() > 16 ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm");
        punches.append(QDateTime::fromString(text, format));
    }
    return punches;
}

// A day as one line: "12-14 迟到 8 [note] {punch times}".
QString shown(const DerivedDay& day)
{
    // Each arg call fills the lowest-numbered placeholders still open. The first fills %1 and %2
    // with the date and outcome text, the second fills %3 with the status, and the third fills %4
    // and %5 with the note and punch times, giving e.g. "12-14 迟到 8 [] {09:05 / 18:00}".
    return QStringLiteral("%1 %2 %3 [%4] {%5}")
        .arg(day.day.toString(QStringLiteral("MM-dd")), PunchOutcomeText(day.outcome))
        .arg(day.status)
        .arg(day.note, day.punchTimes);
}

PunchRules rulesOf(const QString& text)
{
    PunchRules rules;
    QString error;
    // qFatal stops the whole run, so a table row with a mistyped rules text fails loudly instead
    // of quietly testing the defaults.
    if (!ParsePunchRules(text, &rules, &error))
        qFatal("rules of the table do not parse: %s", qPrintable(error));
    return rules;
}

} // namespace

class PunchRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void derivedDays_data()
    {
        QTest::addColumn<QString>("rules"); // over the defaults
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("punches");
        QTest::addColumn<QStringList>("expected");
        const QString defaults = QStringLiteral("{}");
        // Prefixes each space-separated time with Monday's date, so mon("08:58 18:02") gives two
        // Monday punches.
        const auto mon = [](const QString& times) {
            QStringList texts;
            for (const QString& time : times.split(u' '))
                texts.append(QStringLiteral("2026-12-14 ") + time);
            return texts;
        };
        QTest::newRow("on time") << defaults << Monday << Monday << mon("08:58 18:02")
                                 << QStringList{"12-14 正常 1 [] {08:58 / 18:02}"};
        QTest::newRow("a second before start") << defaults << Monday << Monday << mon("08:59:59 18:00")
                                               << QStringList{"12-14 正常 1 [] {08:59 / 18:00}"};
        // Together with its neighbours this row pins the grace edge to the second: 09:05:00 is on
        // time, 09:05:01 is late, and with graceMinutes 0 even 09:00:01 is late. The shown times
        // drop the seconds either way.
        QTest::newRow("last second of grace") << defaults << Monday << Monday << mon("09:05:00 18:00")
                                              << QStringList{"12-14 正常 1 [] {09:05 / 18:00}"};
        QTest::newRow("a second after grace") << defaults << Monday << Monday << mon("09:05:01 18:00")
                                              << QStringList{"12-14 迟到 8 [] {09:05 / 18:00}"};
        QTest::newRow("grace of 0") << QStringLiteral(R"({"graceMinutes":0})") << Monday << Monday
                                    << mon("09:00:01 18:00")
                                    << QStringList{"12-14 迟到 8 [] {09:00 / 18:00}"};
        QTest::newRow("left early") << defaults << Monday << Monday << mon("08:58 17:40")
                                    << QStringList{"12-14 早退 1 [早退 17:40] {08:58 / 17:40}"};
        QTest::newRow("late and left early") << defaults << Monday << Monday << mon("09:10 17:59:59")
                                             << QStringList{"12-14 迟到 8 [早退 17:59] {09:10 / 17:59}"};
        QTest::newRow("morning missed") << defaults << Monday << Monday << mon("13:10 18:00")
                                        << QStringList{"12-14 迟到 8 [缺上午] {13:10 / 18:00}"};
        QTest::newRow("afternoon missed") << defaults << Monday << Monday << mon("08:55 11:30")
                                          << QStringList{"12-14 早退 1 [早退 11:30，缺下午] {08:55 / 11:30}"};
        // With late mapped to 0 the day keeps 1 and the lateness moves into the note with its
        // time. The next row is the reverse: a leftEarly category of 3 replaces the note.
        QTest::newRow("late without a category")
            << QStringLiteral(R"({"categories":{"late":0}})") << Monday << Monday << mon("09:25 18:00")
            << QStringList{"12-14 迟到 1 [迟到 09:25] {09:25 / 18:00}"};
        QTest::newRow("early leave with a category")
            << QStringLiteral(R"({"categories":{"leftEarly":3}})") << Monday << Monday << mon("08:58 17:00")
            << QStringList{"12-14 早退 3 [] {08:58 / 17:00}"};
        // The one-punch rows place a lone punch by its time. Before the start it gives 缺卡, after
        // the grace it counts as late, and before the end it counts as leaving early; 缺卡 goes into
        // the note each time.
        QTest::newRow("one punch, morning")
            << defaults << Monday << Monday << mon("08:50") << QStringList{"12-14 缺卡 1 [缺卡] {08:50}"};
        QTest::newRow("one punch, late")
            << defaults << Monday << Monday << mon("09:30") << QStringList{"12-14 迟到 8 [缺卡] {09:30}"};
        QTest::newRow("one punch, afternoon") << defaults << Monday << Monday << mon("17:30")
                                              << QStringList{"12-14 早退 1 [早退 17:30，缺卡] {17:30}"};
        QTest::newRow("one punch is absent")
            << QStringLiteral(R"({"onePunchIsAbsent":true})") << Monday << Monday << mon("08:50")
            << QStringList{"12-14 缺勤 4 [缺卡] {08:50}"};
        // The punches are sorted and the repeated 08:58 is kept once. 18:02 and 18:02:30 are shown
        // as a single time, while 12:30 stays listed.
        QTest::newRow("duplicates, out of order")
            << defaults << Monday << Monday << mon("18:02 08:58 12:30 08:58 18:02:30")
            << QStringList{"12-14 正常 1 [] {08:58 / 12:30 / 18:02}"};
        // The three overtime rows imply overtime counted from 19:00 with a 30-minute minimum:
        // 19:29:59 gives nothing, 19:30 gives 30分 and 21:30 gives 2小时30分.
        QTest::newRow("overtime under the minimum") << defaults << Monday << Monday << mon("08:58 19:29:59")
                                                    << QStringList{"12-14 正常 1 [] {08:58 / 19:29}"};
        QTest::newRow("overtime at the minimum") << defaults << Monday << Monday << mon("08:58 19:30")
                                                 << QStringList{"12-14 正常 1 [加班 30分] {08:58 / 19:30}"};
        QTest::newRow("overtime over the minimum")
            << defaults << Monday << Monday << mon("09:20 21:30")
            << QStringList{"12-14 迟到 8 [加班 2小时30分] {09:20 / 21:30}"};
        // Runs from Thursday the 17th to the swapped Sunday. The 17th, 18th and 20th are working
        // days without punches and come out absent, while the unmarked Saturday gives no line at
        // all.
        QTest::newRow("no punch on working and rest days")
            << defaults << Monday.addDays(3) << SwappedSunday << QStringList{}
            << QStringList{"12-17 缺勤 4 [] {}", "12-18 缺勤 4 [] {}", "12-20 缺勤 4 [] {}"};
        QTest::newRow("absent without a category")
            << QStringLiteral(R"({"categories":{"absent":0}})") << Monday << Monday << QStringList{}
            << QStringList{"12-14 缺勤 0 [缺勤] {}"};
        // On rest days and holidays the outcome comes from the kind of day, not from the work
        // hours. A single punch there leaves the note empty instead of adding 缺卡.
        QTest::newRow("rest day") << defaults << Saturday << Saturday
                                  << QStringList{"2026-12-19 10:00", "2026-12-19 15:00"}
                                  << QStringList{"12-19 休息日加班 6 [加班 4小时] {10:00 / 15:00}"};
        QTest::newRow("rest day, one punch")
            << defaults << Saturday << Saturday << QStringList{"2026-12-19 10:00"}
            << QStringList{"12-19 休息日加班 6 [] {10:00}"};
        QTest::newRow("holiday") << defaults << Holiday16 << Holiday16
                                 << QStringList{"2026-12-16 09:00", "2026-12-16 12:00"}
                                 << QStringList{"12-16 节假日加班 7 [加班 3小时] {09:00 / 12:00}"};
        // The swapped Sunday is judged as a working day, so 09:20 is late, as it would be on a
        // Monday.
        QTest::newRow("swapped working Sunday") << defaults << SwappedSunday << SwappedSunday
                                                << QStringList{"2026-12-20 09:20", "2026-12-20 18:00"}
                                                << QStringList{"12-20 迟到 8 [] {09:20 / 18:00}"};
        // With the night-shift rule on, the 03:30 punch on the 15th ends Monday's shift: it is
        // shown as 次日03:30 with 8小时30分 of overtime counted from 19:00. With nightShiftEndsBy set
        // to "" it goes to the 15th instead, which leaves Monday with one punch.
        const QStringList nightShift{"2026-12-14 08:58", "2026-12-15 03:30", "2026-12-15 08:57",
                                     "2026-12-15 18:01"};
        QTest::newRow("night shift end") << defaults << Monday << Monday.addDays(1) << nightShift
                                         << QStringList{"12-14 正常 1 [加班 8小时30分] {08:58 / 次日03:30}",
                                                        "12-15 正常 1 [] {08:57 / 18:01}"};
        QTest::newRow("night shift rule off")
            << QStringLiteral(R"({"nightShiftEndsBy":""})") << Monday << Monday.addDays(1) << nightShift
            << QStringList{"12-14 缺卡 1 [缺卡] {08:58}", "12-15 正常 1 [] {03:30 / 08:57 / 18:01}"};
        // A 03:59 punch on the 14th and a 04:00 punch on the 15th are both kept out of Monday's
        // line, so only 09:00 and 18:00 count.
        QTest::newRow("punches outside the range")
            << defaults << Monday << Monday
            << QStringList{"2026-12-14 03:59", "2026-12-14 09:00", "2026-12-14 18:00", "2026-12-15 04:00"}
            << QStringList{"12-14 正常 1 [] {09:00 / 18:00}"};
    }
    void derivedDays()
    {
        QFETCH(QString, rules);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, punches);
        QFETCH(QStringList, expected);
        QStringList days;
        // Each derived day is flattened with shown, so a mismatch prints whole readable lines in
        // date order.
        for (const DerivedDay& day :
             DeriveDays(punchesOf(punches), first, last, rulesOf(rules), weekCalendar()))
            days.append(shown(day));
        QCOMPARE(days, expected);
    }

    void remarks_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("expected");
        const QString times = QStringLiteral("08:58 / 17:40");
        QTest::newRow("empty remark") << QString() << times << QString() << times;
        // The remark is joined to the punch times with "；", and any note follows the times in
        // full-width brackets.
        QTest::newRow("kept, with a note") << QStringLiteral("外出") << times << QStringLiteral("早退 17:40")
                                           << QStringLiteral("外出；08:58 / 17:40（早退 17:40）");
        // A remark that already holds the punch times is returned as it is, so importing twice
        // does not repeat them.
        QTest::newRow("imported again") << QStringLiteral("外出；08:58 / 17:40") << times << QString()
                                        << QStringLiteral("外出；08:58 / 17:40");
        QTest::newRow("a note alone")
            << QStringLiteral("外出") << QString() << QStringLiteral("缺勤") << QStringLiteral("外出；缺勤");
        QTest::newRow("nothing to add")
            << QStringLiteral("外出") << QString() << QString() << QStringLiteral("外出");
    }
    void remarks()
    {
        QFETCH(QString, remark);
        QFETCH(QString, times);
        QFETCH(QString, note);
        QFETCH(QString, expected);
        // Only punchTimes and note are set; the remark is the only other input PunchRemark
        // receives.
        DerivedDay day;
        day.punchTimes = times;
        day.note = note;
        QCOMPARE(PunchRemark(remark, day), expected);
    }

    void storedText()
    {
        // Start, end, grace, the one-punch flag and the night shift are all moved away from the
        // defaults the table rows show. A field the text drops would then fail the round trip.
        PunchRules rules;
        rules.workStart = QTime(8, 30);
        rules.workEnd = QTime(17, 30);
        rules.graceMinutes = 0;
        rules.onePunchIsAbsent = true;
        rules.nightShiftEndsBy = QTime();
        rules.categories = {1, 0, 4, 6, 6, 3, 0};
        PunchRules read;
        QString error;
        QVERIFY2(ParsePunchRules(PunchRulesText(rules), &read, &error), qPrintable(error));
        QCOMPARE(read, rules);
        // Missing fields keep their defaults, unknown ones are passed over.
        QVERIFY(ParsePunchRules(QStringLiteral(R"({"graceMinutes":10,"colour":"red"})"), &read, &error));
        PunchRules expected;
        expected.graceMinutes = 10;
        QCOMPARE(read, expected);
    }

    void refusedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << QStringLiteral("09:00-18:00");
        QTest::newRow("an array") << QStringLiteral("[1,2]");
        QTest::newRow("no such hour") << QStringLiteral(R"({"workStart":"25:00"})");
        QTest::newRow("a number as text") << QStringLiteral(R"({"graceMinutes":"5"})");
        QTest::newRow("a fraction") << QStringLiteral(R"({"graceMinutes":2.5})");
        QTest::newRow("negative") << QStringLiteral(R"({"minimumOvertimeMinutes":-1})");
        QTest::newRow("grace too long") << QStringLiteral(R"({"graceMinutes":121})");
        QTest::newRow("no such category") << QStringLiteral(R"({"categories":{"late":9}})");
        QTest::newRow("end before start") << QStringLiteral(R"({"workStart":"18:00","workEnd":"09:00"})");
        QTest::newRow("half day outside hours") << QStringLiteral(R"({"halfDayBoundary":"08:00"})");
        QTest::newRow("overtime before the end") << QStringLiteral(R"({"overtimeFrom":"17:00"})");
        QTest::newRow("night shift past the start") << QStringLiteral(R"({"nightShiftEndsBy":"10:00"})");
        QTest::newRow("a flag as a number") << QStringLiteral(R"({"onePunchIsAbsent":1})");
    }
    void refusedText()
    {
        QFETCH(QString, text);
        PunchRules rules;
        // A non-default grace lets the comparison below catch a failed parse that resets or partly
        // fills the target.
        rules.graceMinutes = 7;
        const PunchRules before = rules;
        QString error;
        QVERIFY(!ParsePunchRules(text, &rules, &error));
        QCOMPARE(rules, before);
        // Each refusal must carry a message with at least one Han character, so an empty error
        // text fails the test.
        QVERIFY2(error.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(PunchRulesTest)
#include "PunchRulesTest.moc"
