// Reading published holiday calendars (.ics): good files, foreign or broken files and hostile
// input, and the editor's import, which changes nothing unless the whole file is taken.

#include "holidays/HolidaysWindow.h"
#include "holidays/IcsReader.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/Service.h"
#include "support/TestApp.h"

#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// calendar() wraps events in a VCALENDAR with CRLF lines, a VERSION and a PRODID. The events
// passed in must already end in CRLF, as the output of vevent() does.
QByteArray calendar(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//CN\r\n" + events + "END:VCALENDAR\r\n";
}

// vevent() builds one all-day event. An empty end leaves DTEND out, and the goodFiles rows read
// such an event as a single day. Every event it builds carries the same UID, so several events in
// one calendar share it.
QByteArray vevent(const QByteArray& start, const QByteArray& end, const QByteArray& summary)
{
    QByteArray text = "BEGIN:VEVENT\r\nUID:x\r\nDTSTART;VALUE=DATE:" + start + "\r\n";
    if (!end.isEmpty())
        text += "DTEND;VALUE=DATE:" + end + "\r\n";
    return text + "SUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
}

using Days = QStringList; // "2025-10-01 1 国庆节"

// daysOf() turns each Holiday into "date kind title", with the kind as its integer, so that whole
// results compare as string lists in the order the reader returns them.
Days daysOf(const IcsResult& result)
{
    Days days;
    for (const Holiday& day : result.days)
        days.append(
            QStringLiteral("%1 %2 %3").arg(day.day.toString(Qt::ISODate)).arg(int(day.kind)).arg(day.title));
    return days;
}

// The holiday editor of a started program, opened once the administrator has logged in.
HolidaysWindow* openEditor(TestApp& app)
{
    MainWindow& window = app.window();
    // The session is logged in before the editor is opened; openEditor's callers check the
    // returned pointer for null.
    window.session().logIn();
    return OpenHolidayEditor(*window.book(), window.localSettings(), window.session(), &window);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QVERIFY and QCOMPARE in this void helper return only from the helper. A failure is recorded,
    // but the calling test goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs the private slots in declaration order, and each name_data slot feeds rows to the
// slot of the same name without the suffix.
class IcsImportTest : public QObject
{
    Q_OBJECT
private slots:
    void goodFiles_data();
    void goodFiles();
    void refusedFiles_data();
    void refusedFiles();
    void randomBytesNeverCrash();
    void editorImportsAllOrNothing();
    void editorReadsOnlyRegularFilesOfACalendarsSize_data();
    void editorReadsOnlyRegularFilesOfACalendarsSize();
    void cancelledReadChangesNothing();
};

void IcsImportTest::goodFiles_data()
{
    // Each row gives the file's bytes, the expected days as daysOf() strings and the number of
    // events the reader reports as skipped.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Days>("days");
    QTest::addColumn<int>("skipped");

    // DTEND is exclusive: 1 October to 4 October yields 1, 2 and 3 October, each of kind 1.
    QTest::newRow("three days off, exclusive end")
        << calendar(vevent("20251001", "20251004", "国庆节"))
        << Days{"2025-10-01 1 国庆节", "2025-10-02 1 国庆节", "2025-10-03 1 国庆节"} << 0;
    // A summary containing 班 makes the day kind 2. Neither event has a DTEND, so each covers one
    // day.
    QTest::newRow("working days by 班")
        << calendar(vevent("20250928", "", "国庆节补班") + vevent("20251011", "", "上班"))
        << Days{"2025-09-28 2 国庆节补班", "2025-10-11 2 上班"} << 0;
    // Lower-case names, LF-only lines, a DTSTART with no VALUE=DATE and no VERSION line are all
    // still accepted.
    QTest::newRow("bare date without VALUE, LF lines, lower case")
        << QByteArray(
               "begin:vcalendar\nbegin:vevent\ndtstart:20250101\nsummary:元旦\nend:vevent\nend:vcalendar\n")
        << Days{"2025-01-01 1 元旦"} << 0;
    // The leading byte order mark is passed over, the escaped comma becomes a plain comma, and the
    // CRLF followed by a space is unfolded, joining 放 and 假.
    QTest::newRow("folded and escaped summary, BOM")
        << "\xEF\xBB\xBF" + calendar("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20250501\r\nSUMMARY:劳动节\\, "
                                     "放\r\n 假\r\nEND:VEVENT\r\n")
        << Days{"2025-05-01 1 劳动节, 放假"} << 0;
    // The timed event counts as one skipped event. The SUMMARY inside the nested VALARM does not
    // make the day a working day; the event's own SUMMARY after the alarm is the one kept.
    QTest::newRow("timed events and nested alarms")
        << calendar("BEGIN:VEVENT\r\nDTSTART:20250101T090000Z\r\nSUMMARY:会议\r\nEND:VEVENT\r\n"
                    "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20250102\r\nBEGIN:VALARM\r\nSUMMARY:提醒班\r\nEND:"
                    "VALARM\r\n"
                    "SUMMARY:休息\r\nEND:VEVENT\r\n")
        << Days{"2025-01-02 1 休息"} << 1;
    // Both events fall on 2025-01-01. Only the second one survives, so the day is kind 2.
    QTest::newRow("a day named twice keeps the later event")
        << calendar(vevent("20250101", "", "元旦") + vevent("20250101", "", "元旦补班"))
        << Days{"2025-01-01 2 元旦补班"} << 0;
    // 1 January to 1 June spans 151 days and is skipped as too long; an end before its start is
    // skipped as well. Only 腊八 remains, with 2 skipped.
    QTest::newRow("overlong and backwards events are skipped")
        << calendar(vevent("20250101", "20250601", "长假") + vevent("20250105", "20250101", "倒序") +
                    vevent("20250106", "", "腊八"))
        << Days{"2025-01-06 1 腊八"} << 2;
}

void IcsImportTest::goodFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Days, days);
    QFETCH(int, skipped);
    const IcsResult result = ReadIcsHolidays(bytes);
    // The reader's error text is printed if the file is refused.
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(daysOf(result), days);
    QCOMPARE(result.skippedEvents, skipped);
}

void IcsImportTest::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The message is a fragment that the reader's error text must contain, not the whole text.
    QTest::addColumn<QString>("message");

    const QString foreign = QStringLiteral("不是 iCalendar");
    const QString broken = QStringLiteral("不完整");
    QTest::newRow("empty") << QByteArray() << foreign;
    QTest::newRow("html page") << QByteArray("<html><body>BEGIN:VCALENDAR</body></html>") << foreign;
    QTest::newRow("vcard") << QByteArray("BEGIN:VCARD\r\nFN:张三\r\nEND:VCARD\r\n") << foreign;
    // The explicit size of 20 keeps the three NUL bytes after the 17 header bytes. Built from the
    // literal alone, the array would stop at the first NUL.
    QTest::newRow("binary with NUL") << QByteArray("BEGIN:VCALENDAR\r\n\0\0\0", 20) << foreign;
    // The events are complete, but END:VCALENDAR is missing, so the file counts as broken rather
    // than foreign.
    QTest::newRow("no end") << QByteArray("BEGIN:VCALENDAR\r\n") + vevent("20250101", "", "元旦") << broken;
    QTest::newRow("event not closed")
        << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20250101\r\nEND:VCALENDAR\r\n")
        << broken;
    QTest::newRow("line without colon") << calendar("BEGIN:VEVENT\r\nGARBAGE\r\nEND:VEVENT\r\n") << broken;
    // Only a timed event is present, so no day can be taken.
    QTest::newRow("no all-day event") << calendar("BEGIN:VEVENT\r\nDTSTART:20250101T090000\r\nEND:VEVENT\r\n")
                                      << QStringLiteral("没有全天");
    // Month 13 is not a date, so this file also ends with no all-day event and gets the same
    // message.
    QTest::newRow("bad date") << calendar(vevent("20251341", "", "x")) << QStringLiteral("没有全天");
    // A hundred nested BEGIN:X lines with no END lines are refused as broken.
    QTest::newRow("deep nesting") << calendar(QByteArray("BEGIN:X\r\n").repeated(100)) << broken;
    // MaxIcsBytes bytes of content plus the calendar wrapper put the file over the limit by the
    // wrapper's length.
    QTest::newRow("too large") << calendar(QByteArray(MaxIcsBytes, 'A')) << QStringLiteral("过大");
}

void IcsImportTest::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const IcsResult result = ReadIcsHolidays(bytes);
    QVERIFY(!result.ok);
    // A refused file must also come back with no days at all.
    QVERIFY(result.days.isEmpty());
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
}

void IcsImportTest::randomBytesNeverCrash()
{
    // Mutations of a good file: the reader either takes it or refuses it with a message.
    const QByteArray good =
        calendar(vevent("20251001", "20251008", "国庆节") + vevent("20250928", "", "补班"));
    // The fixed seed makes every run produce the same mutations, so a failure can be repeated.
    QRandomGenerator random(20251001);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = good;
        // Round r overwrites 1 + r % 8 bytes, so the rounds cycle through 1 to 8 changed bytes.
        // Bytes are replaced, not inserted, so the size stays fixed.
        for (int flip = 0; flip < 1 + round % 8; ++flip)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        const IcsResult result = ReadIcsHolidays(bytes);
        // ok must hold exactly when the error is empty. The failing bytes are percent-encoded into
        // the message so they can be replayed.
        QVERIFY2(result.ok == result.error.isEmpty(), bytes.toPercentEncoding().constData());
        // The good file holds 8 days: 1 to 7 October, since the end is exclusive, plus 28
        // September. No mutation may yield more.
        QVERIFY(result.days.size() <= 8);
    }
}

void IcsImportTest::editorImportsAllOrNothing()
{
    TestApp app;
    QVERIFY(app.start());
    // Clearing first and inserting one row makes 2025-01-01 the only stored day, so every later
    // check compares against that one row.
    app.exec(QStringLiteral("delete from holidays")); // a new book's own, left out here
    app.exec(QStringLiteral("insert into holidays (myday, kind, title) values ('2025-01-01', 1, '元旦')"));
    test::FakeFileReading reading;
    // While this object is alive, the program's file reading goes through the fake; both are
    // released at the end of the test.
    platform::ScopedReplacement<platform::FileReading> readingDouble(&reading);
    HolidaysWindow* editor = openEditor(app);
    QVERIFY(editor);

    const QString bad = app.root() + QStringLiteral("/bad.ics");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\n" + vevent("20251001", "", "国庆节")); // no end
    file.close();
    // The truncated file is refused. Exactly one message box appears, it contains 未导入, and the
    // stored row is unchanged.
    QVERIFY(!editor->importFile(bad));
    QCOMPARE(app.messageBox.shown.size(), 1);
    QVERIFY(app.messageBox.shown.last().text.contains(QStringLiteral("未导入")));
    QCOMPARE(app.query(QStringLiteral("select myday from holidays")), QStringList{"2025-01-01"});

    // A refused write (the table is full) leaves what was stored.
    const QString good = app.root() + QStringLiteral("/good.ics");
    QFile goodFile(good);
    QVERIFY(goodFile.open(QIODevice::WriteOnly));
    // The good file gives 1 and 2 October (the end is exclusive) plus 11 October as kind 2,
    // through 补班.
    goodFile.write(calendar(vevent("20251001", "20251003", "国庆节") + vevent("20251011", "", "补班")));
    goodFile.close();
    // The trigger aborts only the insert of 2025-10-11, which comes after the October days off.
    // The table stays at one row only if those earlier inserts are undone too.
    app.exec(QStringLiteral("create trigger refuse before insert on holidays when new.myday = '2025-10-11' "
                            "begin select raise(abort, 'disk full'); end"));
    QVERIFY(!editor->importFile(good));
    // The message shown carries the database's own error text.
    QVERIFY(app.messageBox.shown.last().text.contains(QStringLiteral("disk full")));
    QCOMPARE(app.query(QStringLiteral("select myday from holidays")), QStringList{"2025-01-01"});

    app.exec(QStringLiteral("drop trigger refuse"));
    // With the trigger gone, the same file is taken. The earlier 2025-01-01 row stays, so the
    // import adds to the stored days instead of replacing them.
    QVERIFY(editor->importFile(good));
    QCOMPARE(
        app.query(QStringLiteral("select myday || ' ' || kind || ' ' || title from holidays order by myday")),
        (QStringList{"2025-01-01 1 元旦", "2025-10-01 1 国庆节", "2025-10-02 1 国庆节",
                     "2025-10-11 2 补班"}));
    // After the import the editor shows 2025, with all four stored rows in its table.
    QCOMPARE(editor->yearBox()->value(), 2025);
    QCOMPARE(editor->table()->rowCount(), 4);
    // Because the book's in-memory calendar now holds the imported kind 2 day, the Saturday 11
    // October counts as a workday.
    QVERIFY(app.window().book()->holidays().isWorkday(QDate(2025, 10, 11))); // a Saturday
}

void IcsImportTest::editorReadsOnlyRegularFilesOfACalendarsSize_data()
{
    // Each row gives the kind of path to pick, a fragment of the message expected and how many
    // days the import should add.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("imported");
    QTest::newRow("a FIFO without a writer") << "fifo"
                                             << "不是普通文件" << 0;
    QTest::newRow("an endless device") << "device"
                                       << "不是普通文件" << 0;
    QTest::newRow("a folder") << "folder"
                              << "不是普通文件" << 0;
    QTest::newRow("a file too large") << "large"
                                      << "过大" << 0;
    QTest::newRow("a calendar file") << "good"
                                     << "已导入 2 天" << 2;
}

// Picking something that is no calendar file ends at once with a message, whatever it is; the
// read runs through the program's own reading service (off the window's thread).
void IcsImportTest::editorReadsOnlyRegularFilesOfACalendarsSize()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, imported);
    TestApp app;
    QVERIFY(app.start());
    HolidaysWindow* editor = openEditor(app);
    QVERIFY(editor);
    // The file name is non-ASCII, so mkfifo gets it through QFile::encodeName.
    QString path = app.root() + QStringLiteral("/日历.ics");
    if (kind == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QStringLiteral("device"))
        path = QStringLiteral("/dev/urandom");
    else if (kind == QStringLiteral("folder"))
        path = app.root();
    else if (kind == QStringLiteral("good"))
        writeFile(path, calendar(vevent("20251001", "20251003", "国庆节")));
    else {
        QFile large(path);
        // resize extends the file to one byte past MaxIcsBytes without the test writing any
        // content.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(MaxIcsBytes + 1));
    }
    // The count is taken before the import so that the count afterwards can be checked as before
    // plus imported; for the good file that is 2 days.
    const int before = app.query(QStringLiteral("select count(*) from holidays")).first().toInt();
    QCOMPARE(editor->importFile(path), imported > 0);
    const QString shown = app.messageBox.shown.last().text;
    QVERIFY2(shown.contains(message), qPrintable(shown));
    // 未导入 must appear exactly when nothing was imported, whether the reason is the file type, the
    // size or nothing being there to take.
    QCOMPARE(shown.contains(QStringLiteral("未导入")), imported == 0);
    QCOMPARE(app.query(QStringLiteral("select count(*) from holidays")).first().toInt(), before + imported);
}

// Cancelling the read of the picked file leaves everything as it was, without a message; the
// next pick is read again.
void IcsImportTest::cancelledReadChangesNothing()
{
    TestApp app;
    QVERIFY(app.start());
    // The table starts empty here, so the counts below are exactly what the import added.
    app.exec(QStringLiteral("delete from holidays")); // a new book's own, left out here
    test::FakeFileReading reading;
    platform::ScopedReplacement<platform::FileReading> readingDouble(&reading);
    test::FakeOpenFileDialog picker;
    platform::ScopedReplacement<platform::OpenFileDialog> pickerDouble(&picker);
    HolidaysWindow* editor = openEditor(app);
    QVERIFY(editor);
    // The fake picker returns nextPath when asked to pick. The file is written before the import
    // button is clicked.
    picker.nextPath = app.root() + QStringLiteral("/假期.ics");
    writeFile(picker.nextPath, calendar(vevent("20251001", "20251003", "国庆节")));

    // The reading fake is set to cancel before the first click.
    reading.cancel = true;
    QTest::mouseClick(editor->importButton(), Qt::LeftButton);
    QCOMPARE(reading.requests.size(), 1);
    QCOMPARE(reading.requests.first().path, picker.nextPath);
    // The editor passes MaxIcsBytes as the reading limit, so the size check reaches the reading
    // service together with the request.
    QCOMPARE(reading.requests.first().maxBytes, MaxIcsBytes);
    QVERIFY(app.messageBox.shown.isEmpty());
    QCOMPARE(app.query(QStringLiteral("select count(*) from holidays")), QStringList{"0"});
    // After the cancel there is no message and no stored row, and the book's in-memory calendar
    // has no holiday on 1 October either.
    QVERIFY(!app.window().book()->holidays().holiday(QDate(2025, 10, 1)));

    QTest::mouseClick(editor->importButton(), Qt::LeftButton);
    // The second click sends a new read request instead of reusing the cancelled one, and it
    // stores 1 and 2 October.
    QCOMPARE(reading.requests.size(), 2);
    QCOMPARE(app.query(QStringLiteral("select count(*) from holidays")), QStringList{"2"});
}

QTEST_MAIN(IcsImportTest)
#include "IcsImportTest.moc"
