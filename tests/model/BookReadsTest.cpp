// What the attendance book reads for the views, from one table of cases run on a SQLite file and
// on a PostgreSQL database of the test server: the same book written the same way gives the same
// answers on both. Then the welcome settings changed by another PC while an editor was open.

#include "calendar/DayRecords.h"
#include "export/PeriodExport.h"
#include "model/AttendanceBook.h"
#include "model/SheetMonth.h"
#include "stats/ReportPeriods.h"
#include "stats/ReportQuery.h"
#include "store/DateText.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace vantrel;
using namespace vantrel::test;

// Lets the engine travel through test data rows, so that QTest::addColumn<StoreEngine> in
// engineRows() and QFETCH in the test cases can carry it.
Q_DECLARE_METATYPE(vantrel::StoreEngine)

namespace
{

const QString Zhang = QStringLiteral("小张");
const QString Li = QStringLiteral("小李");

QDate march(int day)
{
    // Every case uses 2015. March 1, 2015 was a Sunday, so March 7 and 8 fall on a weekend, which
    // the holidays case relies on.
    return QDate(2015, 3, day);
}

// The book every case reads: two employees, days in and around March 2015 (some with remarks, one
// with a remark alone), a changed legend caption and colour, two holidays, welcome settings and a
// credential, all written through the book.
bool fillBook(AttendanceBook& book, QString* error)
{
    // The shared conflict flag goes to every write that checks for changes made elsewhere. Its
    // value is never looked at here; the filled book starts with nothing stored elsewhere.
    bool conflict = false;
    // Only entry 0 is changed. Entry 1 keeps its default caption, which the legend case expects as
    // 正常上班. The colour 0x00ff00 prints in hex as "ff00" because QString::number drops leading
    // zeros.
    LegendEntries legend = book.legend();
    legend[0] = {QStringLiteral("出勤"), 0x00ff00};
    // Zhang has four March days plus February 27 and April 1, which fall outside the month. Li has
    // March 2 and March 10, which has a remark but no status. Read back, that day has category 0
    // and status "0".
    const QVector<DayChange> days{
        {Zhang, march(2), 1, QStringLiteral("早到")},
        {Zhang, march(3), 3, {}},
        {Zhang, march(5), 1, {}},
        {Zhang, march(31), 8, QStringLiteral("晚")},
        {Zhang, QDate(2015, 2, 27), 2, {}},
        {Zhang, QDate(2015, 4, 1), 1, {}},
        {Li, march(2), 2, {}},
        {Li, march(10), std::nullopt, QStringLiteral("外出")},
    };
    // The && chain stops at the first write that fails and leaves that write's reason in error.
    // reloadWelcome must come before storeWelcome, because storeWelcome is passed book.welcome()
    // as the settings the change started from. The new roster text uses CRLF between names.
    return book.load(error) && book.reloadWelcome(error) &&
           book.changeRoster(
               {book.rosterText(), Zhang + QStringLiteral("\r\n") + Li + QStringLiteral("\r\n"), {}, {}},
               &conflict, error) &&
           book.storeLegend(legend, &conflict, error) &&
           book.storeHolidays({{march(9), HolidayKind::DayOff, QStringLiteral("测试假")},
                               {march(7), HolidayKind::WorkingDay, QStringLiteral("调休")}},
                              error) &&
           book.setDays(days, error) &&
           book.storeWelcome(book.welcome(), {QStringLiteral("第一行\n第二行"), {true, false, true}},
                             &conflict, error) &&
           book.storeCredential(QStringLiteral("摘要"), error);
}

QString countsText(const CategoryCounts& counts)
{
    // Joins the counts with commas. Category n is counted at index n-1, so Zhang's March statuses
    // 1,3,1,8 give 2,0,1,0,0,0,0,1.
    QStringList numbers;
    for (int count : counts)
        numbers.append(QString::number(count));
    return numbers.join(u',');
}

// A report as "rows with a status or remark | counts | day count", or its error.
QString reportText(const ReportQueryResult& result)
{
    // A failed report prints as its error, so the mismatch message shows why it failed.
    if (!result.ok)
        return QStringLiteral("error: ") + result.error;
    QStringList rows;
    // Rows with neither status nor remark are left out, because listed-day reports hold a row for
    // every day. The last two fields are dayCount and recordCount. For example, Li's March list
    // gives 31 days but only 2 records.
    for (const ReportRow& row : result.model.rows) {
        if (!row.statusCode.isEmpty() || !row.remark.isEmpty())
            rows.append(row.dateKey + u'=' + row.statusCode + u'/' + row.remark);
    }
    return rows.join(u' ') + u'|' + countsText(result.model.counts) + u'|' +
           QString::number(result.model.dayCount) + u'|' + QString::number(result.recordCount);
}

QString failed(const QString& error)
{
    return QStringLiteral("error: ") + error;
}

// One read of the filled book: a row name for the failure message, the read turned into text, and
// the text both engines must give.
struct ReadCase {
    const char* name;
    std::function<QString(AttendanceBook&)> read;
    QString expected;
};

const QList<ReadCase>& readCases()
{
    // The list is built once and shared by both engine rows. Each lambda reloads or reads through
    // the book it is given, so every answer comes from the store.
    static const QList<ReadCase> cases{
        {"roster",
         [](AttendanceBook& book) {
             QString error;
             return book.reloadRoster(&error) ? book.roster().join(u',') : failed(error);
         },
         QStringLiteral("小张,小李")},
        {"legend",
         [](AttendanceBook& book) {
             QString error;
             if (!book.reloadLegend(&error))
                 return failed(error);
             return book.legend()[0].caption + u'/' + QString::number(book.legend()[0].colour, 16) + u' ' +
                    book.legend()[1].caption;
         },
         QStringLiteral("出勤/ff00 正常上班")},
        {"holidays",
         [](AttendanceBook& book) {
             QString error;
             if (!book.reloadHolidays(&error))
                 return failed(error);
             QStringList days;
             // March 6 is a Friday workday. March 7 is a Saturday made a working day (调休). March 8
             // is a plain weekend day off. March 9 is a Monday made a day off with its title.
             for (int day = 6; day <= 9; ++day) {
                 const Holiday* holiday = book.holidays().holiday(march(day));
                 days.append(QString::number(day) + (book.holidays().isDayOff(march(day)) ? u'休' : u'班') +
                             (holiday ? holiday->title : QString()));
             }
             return days.join(u' ');
         },
         QStringLiteral("6班 7班调休 8休 9休测试假")},
        {"one employee's month",
         [](AttendanceBook& book) {
             QVector<StoredDay> days;
             QString error;
             // march(17) names the whole month. The sort makes the answer independent of the order
             // the store returns rows in.
             if (!book.readEmployeeMonth(Zhang, march(17), &days, &error))
                 return failed(error);
             QStringList text;
             for (const StoredDay& day : days)
                 text.append(day.dateKey + u'=' + day.statusText);
             std::sort(text.begin(), text.end());
             return text.join(u' ');
         },
         QStringLiteral("2015/03/02=1 2015/03/03=3 2015/03/05=1 2015/03/31=8")},
        {"everyone's month",
         [](AttendanceBook& book) {
             // The month starts with no employees; readMonth fills in the rows, which are read
             // back through month.employees(). The day index is 0-based, hence day + 1.
             SheetMonth month(QStringList{}, march(1));
             QString error;
             if (!book.readMonth(march(17), &month, &error))
                 return failed(error);
             QStringList text;
             for (int row = 0; row < month.rows(); ++row) {
                 for (int day = 0; day < month.days(); ++day) {
                     const SheetDay& cell = month.at(row, day);
                     if (cell.stored)
                         text.append(QStringLiteral("%1:%2=%3/%4")
                                         .arg(month.employees().at(row))
                                         .arg(day + 1)
                                         .arg(cell.category)
                                         .arg(cell.remark));
                 }
             }
             return text.join(u' ');
         },
         QStringLiteral("小张:2=1/早到 小张:3=3/ 小张:5=1/ 小张:31=8/晚 小李:2=2/ 小李:10=0/外出")},
        {"a report of a period",
         [](AttendanceBook& book) { return reportText(book.reportForRange(Zhang, march(1), march(31))); },
         QStringLiteral("2015/03/02=1/早到 2015/03/03=3/ 2015/03/05=1/ 2015/03/31=8/晚|2,0,1,0,0,0,0,1|4|4")},
        {"a report of listed days",
         [](AttendanceBook& book) { return reportText(book.reportForDates(Li, MonthDateList(march(1)))); },
         QStringLiteral("2015/03/02=2/ 2015/03/10=0/外出|0,1,0,0,0,0,0,0|31|2")},
        {"所有记录", [](AttendanceBook& book) { return reportText(book.reportAllRecords(Zhang)); },
         QStringLiteral("2015/02/27=2/ 2015/03/02=1/早到 2015/03/03=3/ 2015/03/05=1/ 2015/03/31=8/晚 "
                        "2015/04/01=1/|3,1,1,0,0,0,0,1|6|6")},
        {"所有记录's first screen",
         [](AttendanceBook& book) { return reportText(book.reportAllRecordsStart(Zhang, 2)); },
         QStringLiteral("2015/02/27=2/ 2015/03/02=1/早到|3,1,1,0,0,0,0,1|6|6")},
        {"a summary",
         [](AttendanceBook& book) {
             PeriodExport period;
             QString error;
             if (!book.readPeriod(march(1), march(31), QDateTime(march(31), QTime(12, 0)), &period, &error))
                 return failed(error);
             QStringList rows;
             // The 合计 total is appended after the employee rows. Its numbers are the two
             // employees' sums: 4+1 days with a category and 2+1 remarks. The six details match
             // the six March days stored for both employees.
             for (const SummaryRow& row : period.summary + QList<SummaryRow>{period.total})
                 rows.append(QStringLiteral("%1:%2/%3/%4")
                                 .arg(row.employee, countsText(row.counts))
                                 .arg(row.daysWithCategory)
                                 .arg(row.remarks));
             return rows.join(u' ') + QStringLiteral(" details ") + QString::number(period.details.size());
         },
         QStringLiteral(
             "小张:2,0,1,0,0,0,0,1/4/2 小李:0,1,0,0,0,0,0,0/1/1 合计:2,1,1,0,0,0,0,1/5/3 details 6")},
        {"one day",
         [](AttendanceBook& book) {
             QStringList text;
             // March 11 has nothing stored for Li, so it reads with an empty status and remark and
             // stored 0.
             for (const QDate& day : {march(10), march(11)}) {
                 DayValue value;
                 QString error;
                 if (!book.readDay(Li, day, &value, &error))
                     return failed(error);
                 text.append(QStringLiteral("%1=%2/%3/%4")
                                 .arg(DateKeyOf(value.day), value.statusText, value.remark)
                                 .arg(value.stored));
             }
             return text.join(u' ');
         },
         QStringLiteral("2015/03/10=0/外出/1 2015/03/11=//0")},
        {"welcome settings",
         [](AttendanceBook& book) {
             QString error;
             if (!book.reloadWelcome(&error))
                 return failed(error);
             const WelcomeSettings& welcome = book.welcome();
             // The three link flags print as digits, so {true, false, true} reads as "101".
             return welcome.text + u'|' + QString::number(welcome.linkShown[0]) +
                    QString::number(welcome.linkShown[1]) + QString::number(welcome.linkShown[2]);
         },
         QStringLiteral("第一行\n第二行|101")},
        {"credential",
         [](AttendanceBook& book) {
             QString credential;
             QString error;
             return book.readCredential(&credential, &error) ? credential : failed(error);
         },
         QStringLiteral("摘要")},
    };
    return cases;
}

} // namespace

class BookReadsTest : public QObject
{
    Q_OBJECT
private:
    // Started once in initTestCase. Every EngineBook is given it, including the SQLite ones.
    PgServer m_server;

    static void engineRows()
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void sameAnswersOnBothEngines_data() { engineRows(); }
    // Every case is run and every mismatch is collected, so one failure reports all wrong answers
    // at once.
    void sameAnswersOnBothEngines()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QString error;
        QVERIFY2(fillBook(book, &error), qPrintable(error));
        // Read by a book of its own, as another window or the next start would.
        AttendanceBook reader(store.db());
        // A separate book on the same database, loaded with no error pointer, so nothing comes
        // from the writer's in-memory state.
        QVERIFY(reader.load(nullptr));
        QStringList wrong;
        for (const ReadCase& read : readCases()) {
            const QString answer = read.read(reader);
            if (answer != read.expected)
                wrong.append(QStringLiteral("%1: %2 instead of %3")
                                 .arg(QLatin1String(read.name), answer, read.expected));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // The book keeps its reads prepared; after its file was closed and opened again (a restore),
    // they read the file as it is now.
    void readsAgainAfterTheFileWasOpenedAgain()
    {
        EngineBook store(StoreEngine::Sqlite, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QString error;
        QVERIFY2(book.setDays({{Zhang, march(2), 1, {}}}, &error), qPrintable(error));
        // Exercises the month read and both all-records reports, the reads that were prepared
        // before the database was reopened.
        const auto monthAndReport = [&book] {
            QVector<StoredDay> days;
            QString reason;
            const bool read = book.readEmployeeMonth(Zhang, march(1), &days, &reason);
            return QStringLiteral("%1 %2 %3")
                .arg(read ? QString::number(days.size()) : reason)
                .arg(reportText(book.reportAllRecords(Zhang)))
                .arg(reportText(book.reportAllRecordsStart(Zhang, 1)));
        };
        QCOMPARE(monthAndReport(),
                 QStringLiteral("1 2015/03/02=1/|1,0,0,0,0,0,0,0|1|1 2015/03/02=1/|1,0,0,0,0,0,0,0|1|1"));

        QSqlDatabase db = store.db();
        // Closing and reopening the connection stands for a restore. The direct UPDATE changes the
        // stored status from 1 to 3, so the count moves from index 0 to index 2 in all three
        // reads.
        db.close();
        QVERIFY(db.open());
        QVERIFY(store.exec(QStringLiteral("UPDATE who SET myinfo = '3'")));
        QCOMPARE(monthAndReport(),
                 QStringLiteral("1 2015/03/02=3/|0,0,1,0,0,0,0,0|1|1 2015/03/02=3/|0,0,1,0,0,0,0,0|1|1"));
    }

    // Another PC stores the welcome settings while this one's editor is open: this one's save
    // stores nothing and the book shows theirs; a save without the check then replaces them.
    void welcomeChangedElsewhereIsNotOverwritten_data() { engineRows(); }
    void welcomeChangedElsewhereIsNotOverwritten()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook here(store.db());
        QVERIFY(here.reloadWelcome(nullptr));
        // The settings this editor opened with. They become stale once the other connection stores
        // its own.
        const WelcomeSettings startedFrom = here.welcome();

        // A second connection to the same store, playing the other PC.
        DbConnection otherConnection;
        StoreFailure failure;
        QVERIFY2(store.connectAnother(otherConnection, &failure), qPrintable(failure.detail));
        AttendanceBook there(otherConnection.database());
        QVERIFY(there.reloadWelcome(nullptr));
        const WelcomeSettings theirs{QStringLiteral("另一台电脑"), {false, true, false}};
        // Starts as true so the check proves that a store without a clash sets it to false.
        bool conflict = true;
        QString error;
        QVERIFY2(there.storeWelcome(there.welcome(), theirs, &conflict, &error), qPrintable(error));
        QVERIFY(!conflict);

        QSignalSpy changed(&here, &AttendanceBook::welcomeChanged);
        const WelcomeSettings mine{QStringLiteral("这台电脑"), {true, true, true}};
        // The stale startedFrom makes this save refuse. The book then takes on theirs and emits
        // welcomeChanged once; "there" reloads and still finds its own settings stored.
        QVERIFY(!here.storeWelcome(startedFrom, mine, &conflict, &error));
        QVERIFY(conflict);
        QVERIFY(!error.isEmpty());
        QCOMPARE(here.welcome(), theirs);
        QCOMPARE(changed.size(), 1);
        QVERIFY(there.reloadWelcome(nullptr));
        QCOMPARE(there.welcome(), theirs);

        // Passes the now current settings with no conflict flag, and the save replaces theirs, as
        // the other connection's reload shows.
        QVERIFY2(here.storeWelcome(here.welcome(), mine, nullptr, &error), qPrintable(error));
        QVERIFY(there.reloadWelcome(nullptr));
        QCOMPARE(there.welcome(), mine);
    }
};

QTEST_MAIN(BookReadsTest)
#include "BookReadsTest.moc"
