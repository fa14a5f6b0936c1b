// The store's behaviour on both engines, each case run on a SQLite file and on a PostgreSQL
// database of the test server; then what only the server has: logins, change notifications.

#include "holidays/HolidayStore.h"
#include "roster/EmployeeList.h"
#include "store/AttendanceDb.h"
#include "store/DayStore.h"
#include "store/EmployeeRecords.h"
#include "store/ServerConnect.h"
#include "store/ServerSchema.h"
#include "store/SqlSupport.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <barrier>

using namespace vantrel;
using namespace vantrel::test;

// Registered so data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(vantrel::StoreEngine)
Q_DECLARE_METATYPE(vantrel::StoreFault)

namespace
{

// EmployeeName is the roster a new book starts with, as newBookHasItsTablesAndFirstRows checks.
const QString EmployeeName = QStringLiteral("小张");
const QString Other = QStringLiteral("小李");
const QDate Day(2015, 3, 5);
// Far longer than any of these connections may take (the connect timeout is 5 s).
constexpr qint64 ConnectBoundMs = 8000;

} // namespace

class StoreEnginesTest : public QObject
{
    Q_OBJECT
private:
    PgServer m_server;
    // Set by init only for rows tagged with an engine name, and reset by cleanup after every case.
    std::unique_ptr<EngineBook> m_book;

    // Tags each row with the engine's name, which is what init reads to choose the engine.
    static void engineRows()
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }

    // Valid only in cases run with engineRows, while m_book is set.
    QSqlDatabase db() { return m_book->db(); }
    QStringList dayRows()
    {
        // One line per record, ordered by name then date; a NULL remark shows as <NULL> so it
        // stays distinct from an empty one.
        return m_book->column(QStringLiteral(
            "SELECT myname || '|' || mydate || '|' || myinfo || '|' || coalesce(beizhu, '<NULL>') || '|' || "
            "mytime FROM who ORDER BY myname, mydate"));
    }
    bool store(const QVector<DayChange>& changes, QString* error = nullptr)
    {
        QString ignored;
        // When the caller does not want the error text, it goes into a local.
        return StoreDayChanges(db(), changes, error ? error : &ignored);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    // A case with an engine column gets a new book on its engine.
    void init()
    {
        const QByteArray tag = QTest::currentDataTag();
        // Rows of other cases (such as "wrong password") and cases without data get no book here;
        // the server-only cases make their own.
        if (tag != EngineName(StoreEngine::Sqlite) && tag != EngineName(StoreEngine::Postgres))
            return;
        const StoreEngine engine =
            tag == EngineName(StoreEngine::Postgres) ? StoreEngine::Postgres : StoreEngine::Sqlite;
        m_book = std::make_unique<EngineBook>(engine, m_server);
        QVERIFY2(m_book->isReady(), qPrintable(m_book->error()));
        // The connection must report the engine that was asked for.
        QCOMPARE(m_book->connection().engine(), engine);
    }
    void cleanup() { m_book.reset(); }

    void newBookHasItsTablesAndFirstRows_data() { engineRows(); }
    void newBookHasItsTablesAndFirstRows()
    {
        int version = 0;
        QSqlError error;
        // A new book carries the program's current schema version, one roster entry, eight legend
        // rows and weekend days "6,7".
        QVERIFY(ReadSchemaVersion(db(), &version, &error));
        QCOMPARE(version, AttendanceSchemaVersion);
        QCOMPARE(LoadRoster(m_book->records()), EmployeeName);
        QCOMPARE(m_book->column(QStringLiteral("SELECT biaoti FROM colorset ORDER BY id")).size(), 8);
        QCOMPARE(m_book->column(QStringLiteral("SELECT value FROM options WHERE name=?"), {WeekendOption}),
                 QStringList{QStringLiteral("6,7")});
        // Connecting again leaves the book as it is.
        DbConnection again;
        StoreFailure failure;
        // connectAnother on an existing book must not seed it again, so namess still has one row.
        QVERIFY2(m_book->connectAnother(again, &failure), qPrintable(failure.detail));
        QCOMPARE(m_book->column(QStringLiteral("SELECT count(*) FROM namess")), QStringList{"1"});
    }

    void dayUpsertLastWriteWins_data() { engineRows(); }
    void dayUpsertLastWriteWins()
    {
        QString error;
        // The third change has no remark and replaces only the status: EmployeeName's row reads 5
        // and keeps the first remark. mytime is the date at midnight.
        QVERIFY2(store({{EmployeeName, Day, 3, QStringLiteral("旧")}}, &error), qPrintable(error));
        QVERIFY(store({{Other, Day, 1, QStringLiteral("别人")}}));
        QVERIFY(store({{EmployeeName, Day, 5, std::nullopt}}));
        QCOMPARE(dayRows(), (QStringList{"小张|2015/03/05|5|旧|2015-03-05 00:00:00",
                                         "小李|2015/03/05|1|别人|2015-03-05 00:00:00"}));
        // Two changes for one day in one batch: the later one wins with status 2, and its
        // QString() remark, unlike std::nullopt, clears the remark to NULL.
        QVERIFY(store(
            {{EmployeeName, Day, std::nullopt, QStringLiteral("新")}, {EmployeeName, Day, 2, QString()}}));
        QCOMPARE(dayRows().first(), QStringLiteral("小张|2015/03/05|2|<NULL>|2015-03-05 00:00:00"));
        // However long a remark (and however little it compresses), it is stored whole.
        QString longRemark;
        // A fixed seed gives the same 10000 characters on every run, each from 0x4e00 up to but
        // not including 0x4e00 + 0x5000.
        QRandomGenerator random(2015);
        for (int i = 0; i < 10000; ++i)
            longRemark.append(QChar(char16_t(0x4e00 + random.bounded(0x5000))));
        QVERIFY2(store({{Other, Day, std::nullopt, longRemark}}, &error), qPrintable(error));
        QCOMPARE(m_book->column(QStringLiteral("SELECT beizhu FROM who WHERE myname=?"), {Other}),
                 QStringList{longRemark});
        // The database itself keeps one record per employee and day.
        QVERIFY(!m_book->exec(QStringLiteral("INSERT INTO who (myname, mydate) VALUES (?, ?)"),
                              {EmployeeName, QStringLiteral("2015/03/05")}));
    }

    void batchIsAllOrNothing_data() { engineRows(); }
    void batchIsAllOrNothing()
    {
        // The database refuses the third change of the batch.
        QVERIFY(m_book->exec(
            m_book->engine() == StoreEngine::Postgres
                ? QStringLiteral("ALTER TABLE who ADD CONSTRAINT refuse CHECK (myname <> '小王')")
                : QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON who WHEN NEW.myname = '小王' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QString error;
        QVERIFY(!store({{EmployeeName, Day, 1, std::nullopt},
                        {Other, Day, 2, QStringLiteral("备注")},
                        {QStringLiteral("小王"), Day, 3, std::nullopt}},
                       &error));
        QVERIFY(!error.isEmpty());
        // The first two changes were not kept either, so the batch is written as one unit.
        QCOMPARE(dayRows(), QStringList());
        // An invalid change is refused before anything is written; the connection still works.
        QVERIFY(!store({{EmployeeName, Day, 1, std::nullopt}, {Other, Day, 9, std::nullopt}}));
        QCOMPARE(dayRows(), QStringList());
        QVERIFY2(store({{EmployeeName, Day, 1, std::nullopt}}, &error), qPrintable(error));
        QCOMPARE(dayRows().size(), 1);
    }

    // A day belongs to an employee: a change without a name (NULL or empty) is refused before
    // anything of its batch is written. A nameless row stored earlier stays, and reads by name
    // never show it.
    void dayWithoutNameIsRefused_data() { engineRows(); }
    void dayWithoutNameIsRefused()
    {
        // Written directly with SQL, since the store refuses a nameless day.
        QVERIFY(m_book->exec(QStringLiteral("INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) "
                                            "VALUES (NULL, ?, '3', NULL, ?)"),
                             {QStringLiteral("2015/03/04"), QStringLiteral("2015-03-04 00:00:00")}));
        const QString nameless = QStringLiteral("<NULL>|2015/03/04|3");
        const QString rowsSql =
            QStringLiteral("SELECT coalesce(myname, '<NULL>') || '|' || mydate || '|' || myinfo FROM who "
                           "ORDER BY coalesce(myname, ''), mydate");
        // A NULL name, an empty name, and a valid change followed by a nameless one; the third
        // shows that the valid change is not written either.
        const QVector<QVector<DayChange>> refused = {
            {{QString(), Day, 3, std::nullopt}},
            {{QStringLiteral(""), Day, std::nullopt, QStringLiteral("备注")}},
            {{EmployeeName, Day, 1, std::nullopt}, {QString(), Day, 3, std::nullopt}},
        };
        for (const QVector<DayChange>& changes : refused) {
            QString error;
            QVERIFY(!store(changes, &error));
            QCOMPARE(error, QStringLiteral("没有选定员工，考勤记录不能保存"));
            QCOMPARE(m_book->column(rowsSql), QStringList{nameless});
        }
        QVERIFY(store({{EmployeeName, Day, 1, std::nullopt}}));
        QCOMPARE(m_book->column(rowsSql), (QStringList{nameless, QStringLiteral("小张|2015/03/05|1")}));
        QVector<DayValue> values;
        QString error;
        // The range 2015-03-04..2015-03-05 includes the nameless row's date, yet reading with an
        // empty name does not match it: only EmployeeName's day counts as stored.
        QVERIFY2(ReadDayValues(db(), {EmployeeName, QString()}, Day.addDays(-1), Day, &values, &error),
                 qPrintable(error));
        int shown = 0;
        for (const DayValue& value : std::as_const(values))
            shown += value.stored ? 1 : 0;
        QCOMPARE(shown, 1);
    }

    void readDayValuesFillsTheRange_data() { engineRows(); }
    void readDayValuesFillsTheRange()
    {
        QVERIFY(store({{EmployeeName, Day, 2, QStringLiteral("出差")},
                       {EmployeeName, Day.addDays(2), 4, std::nullopt}}));
        QVector<DayValue> values;
        QString error;
        // Two employees over three days give six values, employee by employee, in day order.
        QVERIFY2(ReadDayValues(db(), {EmployeeName, Other}, Day, Day.addDays(2), &values, &error),
                 qPrintable(error));
        QStringList texts;
        for (const DayValue& value : values)
            texts.append(
                QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(value.employee, value.day.toString(Qt::ISODate), value.statusText, value.remark)
                    .arg(value.stored));
        QCOMPARE(texts,
                 (QStringList{"小张 2015-03-05 2 出差 1", "小张 2015-03-06   0", "小张 2015-03-07 4  1",
                              "小李 2015-03-05   0", "小李 2015-03-06   0", "小李 2015-03-07   0"}));
    }

    void rosterLegendAndHolidaysRoundTrip_data() { engineRows(); }
    void rosterLegendAndHolidaysRoundTrip()
    {
        RecordSet& records = m_book->records();
        // The CRLF after each name, the last one included, survives the round trip.
        const QString roster = QStringLiteral("甲\r\n乙\r\n");
        QVERIFY(StoreRoster(records, roster));
        QCOMPARE(LoadRoster(records), roster);
        // Renaming an employee moves the records; a day both names have ends as one record.
        QVERIFY(store({{QStringLiteral("甲"), Day, 1, QStringLiteral("甲的")},
                       {QStringLiteral("甲"), Day.addDays(1), 2, std::nullopt},
                       {QStringLiteral("乙"), Day, std::nullopt, QStringLiteral("乙的")}}));
        QString error;
        QVERIFY2(MoveEmployeeRecords(db(), QStringLiteral("甲"), QStringLiteral("乙"), &error),
                 qPrintable(error));
        QCOMPARE(m_book->column(QStringLiteral("SELECT myname || mydate || myinfo FROM who ORDER BY mydate")),
                 (QStringList{"乙2015/03/051", "乙2015/03/062"}));

        QVERIFY(records.open(QStringLiteral("colorset"), SourceKind::Table));
        // The writes are made on the open table and stored by close; the table is then reopened to
        // read them back, still with eight rows.
        QVERIFY(records.moveTo(2) && records.writeNumber(QStringLiteral("colors"), 0x123456) &&
                records.writeText(QStringLiteral("biaoti"), QStringLiteral("外勤")));
        QVERIFY2(records.close(), qPrintable(records.lastError()));
        QVERIFY(records.open(QStringLiteral("colorset"), SourceKind::Table) && records.moveTo(2));
        QCOMPARE(records.recordCount(), 8);
        QCOMPARE(records.readInteger(QStringLiteral("colors")), 0x123456);
        QCOMPARE(records.readText(QStringLiteral("biaoti")), QStringLiteral("外勤"));
        records.close();

        const Holiday springFestival{QDate(2026, 2, 17), HolidayKind::DayOff, QStringLiteral("春节")};
        const Holiday workingSunday{QDate(2026, 2, 15), HolidayKind::WorkingDay, QString()};
        // The fourth field marks the day statutory; the other two holidays leave it at its
        // default.
        const Holiday statutoryDay{QDate(2026, 2, 18), HolidayKind::DayOff, QStringLiteral("春节"), true};
        QVERIFY2(StoreHolidays(db(), {springFestival, workingSunday, statutoryDay}, &error),
                 qPrintable(error));
        const Holiday renamed{springFestival.day, HolidayKind::DayOff, QStringLiteral("除夕")};
        // Storing the same day again replaces its entry instead of adding a second one.
        QVERIFY(StoreHolidays(db(), {renamed}, &error));
        QVERIFY(StoreOption(db(), WeekendOption, QStringLiteral("7"), &error));
        HolidayCalendar calendar;
        QVERIFY2(LoadHolidayCalendar(db(), &calendar, &error), qPrintable(error));
        // Ordered by day (15th, 17th, 18th), with the renamed entry in place of the first, and no
        // longer statutory.
        QCOMPARE(calendar.holidaysOfYear(2026), (QList<Holiday>{workingSunday, renamed, statutoryDay}));
        QVERIFY(calendar.isStatutoryHoliday(statutoryDay.day) && !calendar.isStatutoryHoliday(renamed.day));
        QCOMPARE(WeekendText(calendar.weekend()), QStringLiteral("7"));
    }

    void recordSetAddsRowsWithTheirIds_data() { engineRows(); }
    void recordSetAddsRowsWithTheirIds()
    {
        RecordSet& records = m_book->records();
        // A statement source with a bound name; rows added here are inserted by update().
        QVERIFY(records.open(QStringLiteral("select * from who where myname=?"), SourceKind::Sql,
                             {EmployeeName}));
        QVERIFY(records.addNew() && records.writeText(QStringLiteral("myname"), EmployeeName) &&
                records.writeText(QStringLiteral("mydate"), QStringLiteral("2015/03/05")));
        QVERIFY2(records.update(), qPrintable(records.lastError()));
        // Read after update(), so it is the id the database gave the new row.
        const int first = records.readInteger(QStringLiteral("id"));
        QVERIFY(records.addNew() && records.writeText(QStringLiteral("myname"), EmployeeName) &&
                records.writeText(QStringLiteral("mydate"), QStringLiteral("2015/03/06")));
        QVERIFY(records.update());
        const int second = records.readInteger(QStringLiteral("id"));
        QVERIFY(first > 0 && second > first);
        // The ids are the rows' own: a change through them reaches the right row.
        QVERIFY(records.moveTo(0) && records.writeText(QStringLiteral("myinfo"), QStringLiteral("7")));
        QVERIFY(records.close());
        QCOMPARE(
            m_book->column(QStringLiteral("SELECT id || ':' || coalesce(myinfo, '-') FROM who ORDER BY id")),
            (QStringList{QStringLiteral("%1:7").arg(first), QStringLiteral("%1:-").arg(second)}));
    }

    void newerSchemaIsRefused_data() { engineRows(); }
    void newerSchemaIsRefused()
    {
        // The version is kept in a table on the server and in the file's user_version on SQLite; a
        // new connection must then fail with TooNew and stay disconnected.
        QVERIFY(m_book->exec(m_book->engine() == StoreEngine::Postgres
                                 ? QStringLiteral("UPDATE schema_version SET version = 99")
                                 : QStringLiteral("PRAGMA user_version = 99")));
        DbConnection other;
        StoreFailure failure;
        QVERIFY(!m_book->connectAnother(other, &failure));
        QCOMPARE(failure.fault, StoreFault::TooNew);
        QVERIFY(!other.isConnected());
    }

    void twoClientsWriteAtOnce_data() { engineRows(); }
    void twoClientsWriteAtOnce();

    // Only the server: a refused login, a missing server and the TLS rule.
    void serverConnectionFaults_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("host"); // empty: the test server's socket folder
        QTest::addColumn<StoreFault>("fault");
        QTest::addColumn<QString>("sentence"); // what the user is told
        const QString clerk = QStringLiteral("clerk");
        const QString right = QStringLiteral("pw-right");
        const QString refused = QStringLiteral("数据库服务器拒绝登录");
        const QString unreachable = QStringLiteral("无法连接到数据库服务器");
        QTest::newRow("right password") << clerk << right << QString() << StoreFault::None << QString();
        QTest::newRow("wrong password")
            << clerk << "pw-wrong" << QString() << StoreFault::LoginRefused << refused;
        QTest::newRow("unknown user")
            << "nobody" << right << QString() << StoreFault::LoginRefused << refused;
        QTest::newRow("no server in the folder")
            << clerk << right << "/nonexistent-vantrel-socket" << StoreFault::Unreachable << unreachable;
        QTest::newRow("no route to the host")
            << clerk << right << "10.255.255.1" << StoreFault::Unreachable << unreachable;
    }
    void serverConnectionFaults()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, host);
        QFETCH(StoreFault, fault);
        QFETCH(QString, sentence);
        // The server outlives the rows, so the user and its database are created once, by the
        // first row.
        static bool userMade = false;
        QString error;
        if (!userMade) {
            QVERIFY2(m_server.createUser(QStringLiteral("clerk"), QStringLiteral("pw-right"), &error),
                     qPrintable(error));
            QVERIFY2(m_server.createDatabase(QStringLiteral("clerks_book"), &error, QStringLiteral("clerk")),
                     qPrintable(error));
            userMade = true;
        }
        ServerAddress address = m_server.address(QStringLiteral("clerks_book"));
        address.user = user;
        address.password = password;
        // TLS is turned off so the local test server needs no certificate.
        address.requireTls = false;
        if (!host.isEmpty())
            address.host = host;
        DbConnection connection;
        StoreFailure failure;
        QElapsedTimer timer;
        timer.start();
        // Connecting succeeds only on the StoreFault::None row, and failure.fault must equal the
        // row's fault either way.
        QCOMPARE(connection.connectServer(address, &failure), fault == StoreFault::None);
        QCOMPARE(failure.fault, fault);
        // Failing to reach a host must give up within ConnectBoundMs, which is above the 5 s
        // connect timeout.
        QVERIFY2(timer.elapsed() < ConnectBoundMs, qPrintable(QString::number(timer.elapsed())));
        // Only the start is compared, so detail may follow the sentence; the empty sentence of the
        // None row matches any text.
        QVERIFY(StoreFaultText(failure).startsWith(sentence));
    }

    // A database with other tables is not taken over, nor is a book created over another.
    void foreignDatabaseIsLeftAlone()
    {
        EngineBook book(StoreEngine::Postgres, m_server);
        QVERIFY2(book.isReady(), qPrintable(book.error()));
        StoreFailure failure;
        // Creating the schema over a book that already has one is refused with StoreFault::Other.
        QVERIFY(!CreateServerSchema(book.db(), &failure));
        QCOMPARE(failure.fault, StoreFault::Other);

        QString error;
        QVERIFY2(m_server.createDatabase(QStringLiteral("foreign_tables"), &error), qPrintable(error));
        const ServerAddress address = m_server.address(QStringLiteral("foreign_tables"));
        {
            QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("plain"));
            plain.setHostName(address.host);
            plain.setPort(address.port);
            plain.setDatabaseName(address.database);
            plain.setUserName(address.user);
            // No password is set; the test server accepts this user as it is.
            QVERIFY(plain.open());
            QVERIFY(QSqlQuery(plain).exec(QStringLiteral("CREATE TABLE payroll (amount INTEGER)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
        DbConnection connection;
        // A database holding someone else's table is refused with NotADatabase.
        QVERIFY(!connection.connectServer(address, &failure));
        QCOMPARE(failure.fault, StoreFault::NotADatabase);
    }

    // A write on a connection the server dropped is reported as not stored, the server unreachable.
    void lostConnectionIsUnreachable()
    {
        EngineBook book(StoreEngine::Postgres, m_server);
        QVERIFY2(book.isReady(), qPrintable(book.error()));
        // The book's own session is ended from a second connection, so the next write goes over a
        // dropped connection.
        const QStringList pid = book.column(QStringLiteral("SELECT pg_backend_pid()"));
        DbConnection other;
        StoreFailure failure;
        QVERIFY(book.connectAnother(other, &failure));
        QSqlError error;
        QVERIFY(RunSql(other.database(), QStringLiteral("SELECT pg_terminate_backend(?)"),
                       {pid.value(0).toInt()}, &error));
        QVERIFY(!StoreDayChanges(book.db(), {{EmployeeName, Day, 1, std::nullopt}}, &failure));
        QCOMPARE(failure.fault, StoreFault::Unreachable);
        QSqlQuery count(other.database());
        QVERIFY(count.exec(QStringLiteral("SELECT count(*) FROM who")) && count.next());
        // The second connection sees no record, so nothing of the failed write was kept.
        QCOMPARE(count.value(0).toInt(), 0);
    }

    // Recording and reading days keep their statements prepared on the server connection; a
    // connection opened again, as after a lost server, works at once.
    void serverKeepsStatementsAcrossCalls()
    {
        EngineBook book(StoreEngine::Postgres, m_server);
        QVERIFY2(book.isReady(), qPrintable(book.error()));
        // pg_prepared_statements lists only the statements of the session that reads it, here the
        // book's connection.
        const QString count = QStringLiteral("SELECT count(*) FROM pg_prepared_statements");
        QVector<DayValue> values;
        QString error;
        const auto writeAndRead = [&](int status) {
            return StoreDayChanges(book.db(), {{EmployeeName, Day, status, std::nullopt}}, &error) &&
                   ReadDayValues(book.db(), {EmployeeName}, Day, Day, &values, &error) &&
                   values.value(0).statusText == QString::number(status);
        };
        QVERIFY2(writeAndRead(1), qPrintable(error));
        const QStringList kept = book.column(count);
        // At least two: one kept by the write and one by the read.
        QVERIFY(kept.value(0).toInt() >= 2);
        for (int status = 2; status <= 4; ++status)
            QVERIFY2(writeAndRead(status), qPrintable(error));
        // Further writes and reads reuse the kept statements, so the count stays the same.
        QCOMPARE(book.column(count), kept);

        // A new session starts with no prepared statements, and the first call after reconnecting
        // must still succeed.
        book.db().close();
        StoreFailure failure;
        QVERIFY(book.connection().connectServer(m_server.address(book.db().databaseName()), &failure));
        QVERIFY2(writeAndRead(5), qPrintable(error));
    }

    // Statements the server no longer knows are prepared afresh by the next call.
    void statementsLostOnTheServerArePreparedAgain()
    {
        EngineBook book(StoreEngine::Postgres, m_server);
        QVERIFY2(book.isReady(), qPrintable(book.error()));
        QString error;
        QVector<DayValue> values;
        QVERIFY(StoreDayChanges(book.db(), {{EmployeeName, Day, 1, std::nullopt}}, &error));
        QVERIFY(ReadDayValues(book.db(), {EmployeeName}, Day, Day, &values, &error));
        // Drops every prepared statement of the book's session without the store knowing.
        QVERIFY(book.exec(QStringLiteral("DEALLOCATE ALL")));
        // The result of the first call after the drop is not checked; the call after it must
        // succeed.
        StoreDayChanges(book.db(), {{EmployeeName, Day, 2, std::nullopt}}, &error);
        QVERIFY2(StoreDayChanges(book.db(), {{EmployeeName, Day, 3, std::nullopt}}, &error),
                 qPrintable(error));
        ReadDayValues(book.db(), {EmployeeName}, Day, Day, &values, &error);
        QVERIFY2(ReadDayValues(book.db(), {EmployeeName}, Day, Day, &values, &error), qPrintable(error));
        QCOMPARE(values.value(0).statusText, QStringLiteral("3"));
    }

    // Another machine is reached over TLS that verifies the server's certificate and name against
    // the user's authorities, else the system's; this machine and a confirmed plain connection
    // need no certificate.
    void connectOptions_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("requireTls");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("tls");
        // The system authority bundle is added only where that file exists.
        const QString system = QFileInfo::exists("/etc/ssl/certs/ca-certificates.crt")
                                   ? ";sslrootcert='/etc/ssl/certs/ca-certificates.crt'"
                                   : "";
        QTest::newRow("other machine") << "db.example.org" << true << ""
                                       << "sslmode=verify-full" + system;
        QTest::newRow("other machine, own authorities")
            << "db.example.org" << true << QFINDTESTDATA("StoreEnginesTest.cpp")
            << "sslmode=verify-full;sslrootcert='" +
                   QFileInfo(QFINDTESTDATA("StoreEnginesTest.cpp")).canonicalFilePath() + "'";
        QTest::newRow("other machine, TLS turned off") << "192.168.1.20" << false << ""
                                                       << "sslmode=prefer";
        // This machine's names and a socket folder get sslmode=prefer even when TLS is required.
        QTest::newRow("localhost") << "localhost" << true << ""
                                   << "sslmode=prefer";
        QTest::newRow("loopback") << "127.0.0.1" << true << ""
                                  << "sslmode=prefer";
        QTest::newRow("loopback v6") << "::1" << true << ""
                                     << "sslmode=prefer";
        QTest::newRow("socket folder") << "/run/postgresql" << true << ""
                                       << "sslmode=prefer";
    }
    void connectOptions()
    {
        QFETCH(QString, host);
        QFETCH(bool, requireTls);
        QFETCH(QString, caFile);
        QFETCH(QString, tls);
        ServerAddress address;
        address.host = host;
        address.requireTls = requireTls;
        address.caFile = caFile;
        QCOMPARE(ServerConnectOptions(address),
                 QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                                "keepalives_count=3;tcp_user_timeout=15000;") +
                     tls);
    }

    void changesAreAnnounced_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::newRow("days") << "days";
        QTest::newRow("roster") << "roster";
        QTest::newRow("legend") << "legend";
        QTest::newRow("holidays") << "holidays";
        // Changing the weekend is announced with the payload "holidays".
        QTest::newRow("weekend") << "holidays";
        QTest::newRow("settings") << "settings";
    }
    void changesAreAnnounced();
};

namespace
{

constexpr int ClientWrites = 1000;
constexpr int SharedEmployees = 5;
// Five employees over 20 days make 100 shared days, so 1000 writes per client hit most days many
// times from both clients.
constexpr int SharedDays = 20;
constexpr int ClientBoundMs = 90000;

// A day's values as "employee date status remark".
QString dayText(const QString& employee, const QDate& day, const QString& status, const QString& remark)
{
    return QStringLiteral("%1 %2 %3 %4").arg(employee, day.toString(Qt::ISODate), status, remark);
}

// One program writing random days, one at a time, on the employees and days the other writes too.
struct Client {
    int number = 0;
    QVector<DayChange> writes;
    // Read only after both clients have finished, so both read the final state.
    QStringList view; // every stored day as dayText, read once both clients are done
    QString error;

    Client(int n, quint32 seed) : number(n)
    {
        QRandomGenerator random(seed);
        // Statuses run from 0 to 8; the remark "c<n>-<i>" is unique per client and write, so a
        // stored day shows which write it came from.
        for (int i = 0; i < ClientWrites; ++i)
            writes.append({QStringLiteral("员工%1").arg(random.bounded(SharedEmployees)),
                           Day.addDays(random.bounded(SharedDays)), int(random.bounded(9)),
                           QStringLiteral("c%1-%2").arg(n).arg(i)});
    }
};

// Reads all 100 employee-day pairs and keeps only those stored, in ReadDayValues order; on a
// failed read it returns an empty list, with error set.
QStringList storedDays(QSqlDatabase db, QString* error)
{
    QStringList employees;
    for (int e = 0; e < SharedEmployees; ++e)
        employees.append(QStringLiteral("员工%1").arg(e));
    QVector<DayValue> values;
    QStringList texts;
    if (!ReadDayValues(db, employees, Day, Day.addDays(SharedDays - 1), &values, error))
        return texts;
    for (const DayValue& value : values) {
        if (value.stored)
            texts.append(dayText(value.employee, value.day, value.statusText, value.remark));
    }
    return texts;
}

void runClient(const EngineBook& book, Client* client, std::barrier<>* bothDone)
{
    DbConnection connection;
    StoreFailure failure;
    // Each client works on its own connection to the book; connectAnother is called on the const
    // book from both threads.
    if (!book.connectAnother(connection, &failure)) {
        client->error = failure.detail;
    } else {
        for (const DayChange& change : std::as_const(client->writes)) {
            // One change per call, so each write is its own batch; the client stops at its first
            // failure.
            if (!StoreDayChanges(connection.database(), {change}, &client->error))
                break;
        }
    }
    // Both threads reach the barrier even after an error, so neither waits for ever.
    bothDone->arrive_and_wait();
    // A client that failed to connect or write skips the read.
    if (client->error.isEmpty())
        client->view = storedDays(connection.database(), &client->error);
}

} // namespace

// Two programs recording at once on the same days: every day written is stored once, with the
// last value one of the programs wrote for it, and both see what the database holds.
void StoreEnginesTest::twoClientsWriteAtOnce()
{
    Client first(1, 20261213);
    Client second(2, 13122026);
    // The count of 2 is one arrival per client thread.
    std::barrier<> bothDone(2);
    std::unique_ptr<QThread> threads[] = {
        std::unique_ptr<QThread>(QThread::create(runClient, std::cref(*m_book), &first, &bothDone)),
        std::unique_ptr<QThread>(QThread::create(runClient, std::cref(*m_book), &second, &bothDone))};
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        QVERIFY2(thread->wait(ClientBoundMs), "the clients did not finish in time");
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    QVERIFY2(second.error.isEmpty(), qPrintable(second.error));

    // No employee and day may have two records after the concurrent upserts.
    QCOMPARE(m_book->column(QStringLiteral("SELECT count(*) FROM (SELECT myname, mydate FROM who "
                                           "GROUP BY myname, mydate HAVING count(*) > 1) AS twice")),
             QStringList{"0"});
    QString error;
    const QStringList stored = storedDays(db(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Both clients' connections read what the main connection reads.
    QCOMPARE(first.view, stored);
    QCOMPARE(second.view, stored);

    // Each client's last write of every day it wrote.
    QHash<QString, QStringList> lastWrites;
    for (const Client* client : {&first, &second}) {
        QHash<QString, QString> last;
        for (const DayChange& change : client->writes)
            last.insert(
                dayText(change.employee, change.day, {}, {}),
                dayText(change.employee, change.day, QString::number(*change.status), *change.remark));
        for (auto it = last.cbegin(); it != last.cend(); ++it)
            lastWrites[it.key()].append(it.value());
    }
    // Every day written by either client is stored, and no other day is.
    QCOMPARE(stored.size(), lastWrites.size()); // nothing lost
    for (const QString& day : stored) {
        // The key is rebuilt from the employee and date plus two spaces, matching the keys made
        // with empty status and remark.
        const QString key = day.section(u' ', 0, 1) + QStringLiteral("  ");
        // The stored value must be the last write of one of the two clients for that day.
        QVERIFY2(lastWrites.value(key).contains(day), qPrintable(day));
    }
}

// One notification per change, however many rows it touched; none for a refused change.
void StoreEnginesTest::changesAreAnnounced()
{
    QFETCH(QString, payload);
    EngineBook book(StoreEngine::Postgres, m_server);
    QVERIFY2(book.isReady(), qPrintable(book.error()));
    DbConnection listener;
    StoreFailure failure;
    QVERIFY(book.connectAnother(listener, &failure));
    // The listener is a separate connection, so it receives the notification that the book's
    // change sends.
    QSqlDriver* driver = listener.database().driver();
    QSignalSpy spy(driver, &QSqlDriver::notification);
    QVERIFY(driver->subscribeToNotification(ServerChangeChannel()));

    QString error;
    const QByteArray tag = QTest::currentDataTag();
    bool stored = false;
    if (tag == "days") {
        QVector<DayChange> month;
        // Thirty-one days in one call still yield one notification.
        for (int d = 0; d < 31; ++d)
            month.append({EmployeeName, Day.addDays(d), d % 9, std::nullopt});
        stored = StoreDayChanges(book.db(), month, &error);
    } else if (tag == "roster") {
        stored = StoreRoster(book.records(), QStringLiteral("甲\r\n"), &error);
    } else if (tag == "legend") {
        // Touches all eight legend rows in one statement.
        stored = book.exec(QStringLiteral("UPDATE colorset SET biaoti = ?"), {QStringLiteral("类别")});
    } else if (tag == "holidays") {
        stored = StoreHolidays(book.db(), {{Day, HolidayKind::DayOff, {}}}, &error);
    } else if (tag == "weekend") {
        stored = StoreOption(book.db(), WeekendOption, QStringLiteral("7"), &error);
    } else {
        stored = book.exec(QStringLiteral("UPDATE otherss SET set1 = 0"));
    }
    QVERIFY2(stored, qPrintable(error));
    // After the first notification, a further 100 ms lets any extra one arrive before counting.
    QVERIFY(spy.wait(5000));
    QTest::qWait(100);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), ServerChangeChannel());
    // Arguments 0 and 2 of QSqlDriver::notification are the channel name and the payload.
    QCOMPARE(spy.at(0).at(2).toString(), payload);
}

QTEST_GUILESS_MAIN(StoreEnginesTest)
#include "StoreEnginesTest.moc"
