// Punches from workbooks and tables: the time clock's .xls report (made by
// tests/punch/data/make_reports.py), the attendance app's XLSX exports in both their layouts, any
// CSV or XLSX table with the columns named, the guess of those columns, and workbooks to refuse.

#include "PunchWorkbook.h"

#include "punch/DingTalkReader.h"
#include "punch/MappedPunches.h"
#include "punch/PunchCollector.h"
#include "punch/TerminalReport.h"
#include "tables/CsvReader.h"

#include <QStringEncoder>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// VANTREL_PUNCH_DATA names the data folder. A missing or unreadable file gives empty bytes instead
// of failing here, so the test using it fails on the reader's result.
QByteArray dataFile(const char* name)
{
    QFile file(QStringLiteral(VANTREL_PUNCH_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every expected punch in these tests falls in one year, so only month, day, hour and minute vary.
QDateTime at(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// Name and result default to empty, which is what the readers give when the file has no such value
// for the punch.
Punch punch(const QString& who, const QDateTime& when, const QString& name = {}, const QString& result = {})
{
    return Punch{who, when, name, result};
}

// Keeps only the line numbers of the refused lines, in the reader's order, so a test can compare
// them as one list.
QList<int> linesOf(const PunchFile& file)
{
    QList<int> lines;
    for (const RefusedLine& refused : file.refused)
        lines.append(refused.line);
    return lines;
}

// Builds Chinese text from UTF-16 literals, so the strings do not depend on how the compiler reads
// the source file's encoding.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

class PunchWorkbookTest : public QObject
{
    Q_OBJECT
private slots:
    // The report's second sheet: its period runs over a month's end, the times run together or
    // stand on lines of their own, one damaged day cell is refused and the rest read.
    void clockReport()
    {
        const PunchFile file = ReadTerminalReport(dataFile("report.xls"));
        QVERIFY2(file.ok(), qPrintable(file.error));
        const QString zhang = s(u"张三");
        // Days past the month's last day belong to the next month, so day 3 follows day 31 for the
        // same employee. The last employee has no number, so the name stands as who and the name
        // field stays empty.
        const QVector<Punch> expected = {punch(QStringLiteral("1"), at(10, 28, 8, 58), zhang),
                                         punch(QStringLiteral("1"), at(10, 28, 18, 2), zhang),
                                         punch(QStringLiteral("1"), at(10, 29, 8, 58), zhang),
                                         punch(QStringLiteral("1"), at(10, 29, 12, 1), zhang),
                                         punch(QStringLiteral("1"), at(10, 29, 13, 0), zhang),
                                         punch(QStringLiteral("1"), at(10, 29, 18, 2), zhang),
                                         punch(QStringLiteral("1"), at(10, 31, 9, 1), zhang),
                                         punch(QStringLiteral("1"), at(10, 31, 18, 0), zhang),
                                         punch(QStringLiteral("1"), at(11, 3, 7, 59), zhang),
                                         punch(QStringLiteral("2"), at(11, 2, 8, 30), s(u"李四")),
                                         punch(QStringLiteral("2"), at(11, 2, 17, 35), s(u"李四")),
                                         punch(QStringLiteral("2"), at(11, 2, 21, 4), s(u"李四")),
                                         punch(s(u"赵六"), at(10, 30, 10, 0))};
        QCOMPARE(file.punches, expected);
        // Only the fifth line is refused. It is the damaged day cell, and the other cells on that
        // line still give punches.
        QCOMPARE(linesOf(file), QList<int>{5});
        // The refusal reason quotes both the unreadable time text and the day it stood under.
        QVERIFY2(file.refused[0].reason.contains(u"8x:58") && file.refused[0].reason.contains(u"11 月 1 日"),
                 qPrintable(file.refused[0].reason));
    }

    // A report whose workbook stream lies in the file's regular sectors rather than its mini stream.
    void largeClockReport()
    {
        const PunchFile file = ReadTerminalReport(dataFile("many-employees.xls"));
        QVERIFY2(file.ok(), qPrintable(file.error));
        // 120 employees, 7 days each and two punches a day give 1,680 punches, all read from the
        // regular sectors.
        QCOMPARE(file.punches.size(), 120 * 7 * 2);
        QCOMPARE(file.punches.last(), punch(QStringLiteral("120"), at(11, 7, 18, 6), s(u"员工120")));
    }

    // The report's layout from any table: a caption before the day numbers and a full-width colon
    // are read; day numbers outside the period are no report.
    void reportLayouts()
    {
        // Reads the CSV into a table and hands it to the report reader. A CSV that cannot be
        // parsed becomes a refused file carrying the parse error, so both paths return a
        // PunchFile.
        const auto punchesOf = [](const char16_t* csv) {
            Table table;
            QString error;
            return ReadCsvTable(s(csv).toUtf8(), &table, &error) ? TerminalReportPunches(table)
                                                                 : RefusedPunchFile(error);
        };
        // The day numbers 1, 2 and 3 sit in columns 1 to 3 after the caption cell. The two-line
        // cell in column 2 therefore belongs to day 2 and gives two punches on that day.
        const PunchFile file = punchesOf(u"考勤报表 2026/11/01 ~ 2026/11/03\n"
                                         u"日期,1,2,3\n"
                                         u"考勤号：7,姓名：张三\n"
                                         u",,\"09:00\n18:00\",\n");
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.punches, (QVector<Punch>{punch(QStringLiteral("7"), at(11, 2, 9, 0), s(u"张三")),
                                               punch(QStringLiteral("7"), at(11, 2, 18, 0), s(u"张三"))}));
        // The header lists day 4, but the period ends on day 3, so the whole table is refused as
        // not being a report.
        const PunchFile outside = punchesOf(u"2026-11-01 ~ 2026-11-03\n1,2,3,4\n工号:7\n09:00\n");
        QVERIFY2(outside.error.contains(u"日期范围"), qPrintable(outside.error));
    }

    // One punch a row below title rows, on the workbook's second sheet: dates as text with the
    // weekday or stored as dates, times as text, as full date-times or stored as times, 次日.
    void appPunchRows()
    {
        const SheetRows rows = {
            {s(u"打卡时间表"), s(u"统计日期：2026-11-01 至 2026-11-30")},
            {},
            {s(u"姓名"), s(u"部门"), s(u"工号"), s(u"考勤日期"), s(u"打卡时间"), s(u"打卡结果"),
             s(u"打卡地址")},
            {s(u"张三"), s(u"行政部"), s(u"0001"), s(u"26-11-03 星期二"), s(u"08:58"), s(u"正常"),
             s(u"总部")},
            {s(u"张三"), s(u"行政部"), s(u"0001"), s(u"26-11-03 星期二"), s(u"18:02"), s(u"早退")},
            {s(u"李四"), s(u"销售部"), QString(), QDate(2026, 11, 3), s(u"2026-11-03 09:12"), s(u"迟到")},
            {s(u"王五"), s(u"销售部"), s(u"0003"), s(u"26-11-03 星期二"), s(u"--"), s(u"缺卡")},
            {s(u"赵六"), s(u"销售部"), s(u"0004"), s(u"26-11-03 星期二"), s(u"8点58"), s(u"正常")},
            {s(u"钱七"), s(u"销售部"), s(u"0005"), QDate(2026, 11, 4), QTime(9, 0), s(u"正常")},
            {s(u"钱七"), s(u"销售部"), s(u"0005"), QDate(2026, 11, 4), s(u"次日 01:30"), s(u"正常")},
            {s(u"孙八"), s(u"销售部"), s(u"0006"), QString(), s(u"08:00"), s(u"正常")},
            {s(u"周九"), s(u"销售部"), s(u"0007"), QString(), at(11, 4, 8, 1), s(u"正常")}};
        // The first sheet holds only a summary header, so the reader has to pass over it and find
        // the punch rows on the second sheet.
        const PunchFile file = ReadDingTalkPunches(XlsxWorkbook(
            NamedSheets{{s(u"月度汇总"), {{s(u"姓名"), s(u"出勤天数")}}}, {s(u"打卡时间"), rows}}));
        QVERIFY2(file.ok(), qPrintable(file.error));
        // 次日 01:30 on the 4th becomes 1:30 on the 5th. The 周九 row has no date, but its time cell
        // holds a full date-time and is enough. The extra address cell on the first row is
        // ignored.
        const QVector<Punch> expected = {
            punch(QStringLiteral("0001"), at(11, 3, 8, 58), s(u"张三"), s(u"正常")),
            punch(QStringLiteral("0001"), at(11, 3, 18, 2), s(u"张三"), s(u"早退")),
            punch(s(u"李四"), at(11, 3, 9, 12), {}, s(u"迟到")),
            punch(QStringLiteral("0005"), at(11, 4, 9, 0), s(u"钱七"), s(u"正常")),
            punch(QStringLiteral("0005"), at(11, 5, 1, 30), s(u"钱七"), s(u"正常")),
            punch(QStringLiteral("0007"), at(11, 4, 8, 1), s(u"周九"), s(u"正常"))};
        QCOMPARE(file.punches, expected);
        // Only the unreadable time and the missing date are refused; every other row read above
        // gives a punch.
        QCOMPARE(linesOf(file), (QList<int>{8, 11}));
    }

    // A day's punches in one row, each shift's time beside its result; a repeated header is skipped.
    void appDailyForm()
    {
        // The third shift's header has a space inside it and is still matched. The time columns
        // for the second shift have no result column beside them.
        const QVariantList header = {s(u"姓名"),          s(u"工号"),           s(u"日期"),
                                     s(u"上班1打卡时间"), s(u"上班1打卡结果"),  s(u"下班1打卡时间"),
                                     s(u"下班1打卡结果"), s(u"上班2 打卡时间"), s(u"下班2打卡时间")};
        const SheetRows rows = {
            header,
            {s(u"张三"), s(u"0001"), s(u"2026-11-03"), s(u"08:58"), s(u"正常"), s(u"12:01"), s(u"正常"),
             s(u"13:00"), s(u"未打卡")},
            header,
            {s(u"李四"), QString(), s(u"2026-11-03"), s(u"--"), s(u"缺卡"), s(u"18:30"), s(u"正常")}};
        // Given a single sheet, the workbook puts its rows under Sheet1.
        const PunchFile file = ReadDingTalkPunches(XlsxWorkbook(rows));
        QVERIFY2(file.ok(), qPrintable(file.error));
        // The 13:00 punch has no result column, so its result stays empty. 未打卡 in the last time
        // column is not a time and gives nothing, without a refusal. 李四 has no number, so the name
        // stands as who.
        const QVector<Punch> expected = {
            punch(QStringLiteral("0001"), at(11, 3, 8, 58), s(u"张三"), s(u"正常")),
            punch(QStringLiteral("0001"), at(11, 3, 12, 1), s(u"张三"), s(u"正常")),
            punch(QStringLiteral("0001"), at(11, 3, 13, 0), s(u"张三")),
            punch(s(u"李四"), at(11, 3, 18, 30), {}, s(u"正常"))};
        QCOMPARE(file.punches, expected);
        QVERIFY(file.refused.isEmpty());
    }

    // Any table: the columns guessed from its header, then read; a time cell may hold several.
    void mappedTables_data()
    {
        // Going by each row's header, the five PunchColumns positions hold the id, date, time,
        // date-time and name columns, with -1 where a column is absent. The header line counts
        // from 1.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("headerLine");
        QTest::addColumn<PunchColumns>("columns");
        QStringEncoder gb18030("GB18030");
        // The encoding has to be recognised from the bytes alone. The id cell " 7 " is expected to
        // read as "7", and its time cell holds two times separated by a space.
        QTest::newRow("gb18030 csv, date and times")
            << QByteArray(gb18030.encode(s(u"考勤号,姓名,日期,时间\n 7 ,张三,2026/11/3,08:58 18:02\n"))) << 1
            << PunchColumns{0, 2, 3, -1, 1};
        QTest::newRow("xlsx below a title, one date-time column")
            << XlsxWorkbook(SheetRows{{s(u"十一月打卡")},
                                      {s(u"用户ID"), s(u"打卡时间"), s(u"设备")},
                                      {7, at(11, 3, 8, 58), s(u"前门")},
                                      {7, s(u"2026-11-03 18:02"), s(u"前门")}})
            << 2 << PunchColumns{0, -1, -1, 1, -1};
    }
    void mappedTables()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, headerLine);
        QFETCH(PunchColumns, columns);
        Table table;
        QString error;
        // ReadPunchTable sees the same bytes later given to ReadMappedPunches, so the columns
        // guessed here apply to what that reader parses.
        QVERIFY2(ReadPunchTable(bytes, &table, &error), qPrintable(error));
        int guessedLine = 0;
        PunchColumns guessed;
        QVERIFY(GuessPunchColumns(table, &guessedLine, &guessed));
        QCOMPARE(guessedLine, headerLine);
        QCOMPARE(guessed, columns);
        // The guessed header line is passed along, so rows above and including it are not read as
        // punches.
        const PunchFile file = ReadMappedPunches(bytes, guessed, guessedLine);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.punches.size(), 2);
        QCOMPARE(file.punches[0].who, QStringLiteral("7"));
        QCOMPARE(file.punches[0].when, at(11, 3, 8, 58));
        QCOMPARE(file.punches[1].when, at(11, 3, 18, 2));
    }

    // A mapping that names no time, and rows that cannot be read under a good one.
    void mappedTableFaults()
    {
        const QByteArray csv =
            s(u"工号,日期,时间\n1,2026-11-03,08:58\n,2026-11-03,09:00\n2,昨天,09:00\n3,2026-11-03,九点\n")
                .toUtf8();
        // A mapping with neither a time nor a date-time column is refused as a whole before any
        // row is read.
        QVERIFY(ReadMappedPunches(csv, PunchColumns{0, 1, -1, -1, -1}, 1).error.contains(u"请指定"));
        const PunchFile file = ReadMappedPunches(csv, PunchColumns{0, 1, 2, -1, -1}, 1);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(file.punches, QVector<Punch>{punch(QStringLiteral("1"), at(11, 3, 8, 58))});
        // Each bad row is refused on its own, and the one good row still gives its punch.
        QCOMPARE(linesOf(file), (QList<int>{3, 4, 5}));
    }

    // Each reader refuses what is not its kind of file, with a message in Chinese.
    void refusedWorkbooks_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The order of these values has to match the 0 and 1 that refusedWorkbooks compares the
        // reader column against.
        enum { Report, App, Mapped };
        // One byte over the limit, so only the size check can refuse it.
        const QByteArray big(int(MaxPunchFileBytes) + 1, 'x');
        QByteArray damagedXls = dataFile("report.xls");
        // Cutting the file to its first 1500 bytes leaves a start that looks like a workbook with
        // the rest missing.
        damagedXls.truncate(1500);
        QTest::newRow("report: a list, not a report")
            << int(Report) << dataFile("not-a-report.xls") << s(u"日期范围");
        QTest::newRow("report: damaged") << int(Report) << damagedXls << s(u"已损坏");
        QByteArray longRecord = dataFile("report.xls");
        // Overwrites the four bytes after the searched pattern. This happens only when the pattern
        // is found past offset 0; otherwise the file stays as it is.
        const qsizetype codepage = longRecord.indexOf(QByteArray("\x42\x00\x02\x00\xb0\x04", 6));
        if (codepage > 0)
            longRecord.replace(codepage + 6, 4, QByteArray("\x61\x01\xff\xff", 4));
        QTest::newRow("report: a record longer than allowed") << int(Report) << longRecord << s(u"已损坏");
        // Tab-separated text is not a workbook, and the report reader calls it damaged instead of
        // trying to read it as a table.
        QTest::newRow("report: text")
            << int(Report) << QByteArray("1\t2026-11-03 08:58:12\n") << s(u"已损坏");
        QTest::newRow("report: too big") << int(Report) << big << s(u"16 MB");
        QTest::newRow("app: old format") << int(App) << dataFile("report.xls") << s(u".xls");
        QTest::newRow("app: no header")
            << int(App) << XlsxWorkbook(SheetRows{{s(u"姓名"), s(u"部门")}, {s(u"张三"), s(u"行政部")}})
            << s(u"表头");
        QTest::newRow("app: too big") << int(App) << big << s(u"16 MB");
        // Four control bytes cannot be read as text in any encoding, so the mapped reader refuses
        // them with a message about encoding.
        QTest::newRow("mapped: binary") << int(Mapped) << QByteArray("\0\1\2\3", 4) << s(u"编码");
    }
    void refusedWorkbooks()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Stops a row whose data file was missing or whose workbook could not be built from
        // passing only because its input was empty.
        QVERIFY(!bytes.isEmpty());
        const PunchFile file = reader == 0   ? ReadTerminalReport(bytes)
                               : reader == 1 ? ReadDingTalkPunches(bytes)
                                             : ReadMappedPunches(bytes, PunchColumns{0, 1, 2, -1, -1}, 0);
        QVERIFY(!file.ok());
        QVERIFY2(file.error.contains(message), qPrintable(file.error));
        QVERIFY(file.punches.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PunchWorkbookTest)
#include "PunchWorkbookTest.moc"
