// The attendance book on a PostgreSQL server (a throwaway local server, durable commits, on a Unix
// socket) holding 200 employees x 5,000 days (1,000,000 records): recording a day, opening a month
// of the main calendar and the team sheet's month, each beside the bare query it rests on, run on
// a connection of its own in the same run.

#include "support/BenchSupport.h"
#include "support/PgServer.h"

#include "calendar/DayRecords.h"
#include "model/AttendanceBook.h"
#include "model/SheetMonth.h"
#include "store/DateText.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace vantrel;
using namespace vantrel::bench;

namespace
{

const QDate LastDay(2026, 12, 31);
const QDate Months[2] = {QDate(2015, 3, 1), QDate(2015, 5, 1)}; // both 31 days
constexpr int MonthDays = 31;
constexpr int LegendCount = 8;
constexpr double RemarkShare = 0.1;
// The two employees a calendar bench alternates between, so every query reads other rows.
const QString Employees[2] = {BenchEmployee(100), BenchEmployee(101)};
const QString BareName = QStringLiteral("server-bench-bare");

QStringList roster()
{
    QStringList names;
    for (int i = 1; i <= BenchEmployeeCount; ++i)
        names.append(BenchEmployee(i));
    return names;
}

QStringList monthKeys(const QDate& first)
{
    QStringList keys;
    for (int day = 0; day < MonthDays; ++day)
        keys.append(DateKeyOf(first.addDays(day)));
    return keys;
}

bool fail(const QString& what, const QString& why)
{
    std::fprintf(stderr, "server bench: %s: %s\n", qPrintable(what), qPrintable(why));
    return false;
}

// The server, its attendance book filled like the shared benchmark file, the program's connection
// to it and a bare connection for the references.
struct ServerBook {
    test::PgServer server{test::PgServer::Durability::Durable};
    DbConnection connection;
    RecordSet records;
    std::unique_ptr<AttendanceBook> book;
    bool ready = false;

    ServerBook() { ready = start(); }
    ~ServerBook()
    {
        book.reset();
        records.close();
        QSqlDatabase::database(BareName, false).close();
        QSqlDatabase::removeDatabase(BareName);
    }

    bool start()
    {
        QString error;
        StoreFailure failure;
        if (!server.start(&error) || !server.createDatabase(QStringLiteral("bench"), &error))
            return fail(QStringLiteral("server"), error);
        const ServerAddress address = server.address(QStringLiteral("bench"));
        if (!connection.connectServer(address, &failure))
            return fail(QStringLiteral("connect"), StoreFaultText(failure));
        records.bind(connection);
        if (!fill(connection.database()))
            return false;
        book = std::make_unique<AttendanceBook>(connection.database());
        book->setRoster(roster());
        QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), BareName);
        bare.setHostName(address.host);
        bare.setPort(address.port);
        bare.setDatabaseName(address.database);
        bare.setUserName(address.user);
        return bare.open() || fail(QStringLiteral("bare connection"), bare.lastError().text());
    }

    // Day by day across the employees, the order in which an office records them.
    static bool fill(QSqlDatabase db)
    {
        QSqlError error;
        const bool ok =
            RunSql(db, QStringLiteral("SELECT setseed(?)"), {0.2015}, &error) &&
            RunSql(db,
                   QStringLiteral(
                       "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) "
                       "SELECT ?::text || lpad(e::text, 3, '0'), to_char(d, 'YYYY/MM/DD'), "
                       "floor(random() * 9)::int::text, CASE WHEN random() < ? THEN ?::text || e END, "
                       "to_char(d, 'YYYY-MM-DD') || ' 00:00:00' "
                       "FROM generate_series(?::date, ?::date, interval '1 day') AS d, "
                       "generate_series(1, ?::int) AS e ORDER BY d, e"),
                   {QStringLiteral("员工"), RemarkShare, QStringLiteral("备注 "),
                    LastDay.addDays(1 - BenchDaysPerEmployee).toString(Qt::ISODate),
                    LastDay.toString(Qt::ISODate), BenchEmployeeCount},
                   &error) &&
            RunSql(db, QStringLiteral("UPDATE namess SET namelists = ?"),
                   {roster().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")}, &error) &&
            RunSql(db, QStringLiteral("VACUUM ANALYZE who"), {}, &error);
        return ok || fail(QStringLiteral("fill"), error.text());
    }

    QSqlDatabase bare() const { return QSqlDatabase::database(BareName, false); }
};

// Made by main() and gone before the application is; the benchmarks run only when it is ready.
std::unique_ptr<ServerBook> TheBook;

ServerBook& serverBook()
{
    return *TheBook;
}

// Recording one day's status as the calendar does it: through the attendance book, which stores
// it (one upsert, on the server a transaction of its own) and tells every window.
void RecordDayOnServer(benchmark::State& state)
{
    ServerBook& s = serverBook();
    const QDate day = Months[0].addDays(10);
    int status = 0;
    QString error;
    for (auto _ : state) {
        if (!s.book->setDays({{Employees[0], day, status++ % LegendCount + 1, QString()}}, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(RecordDayOnServer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reference: the same row's upsert, prepared once, each run committed on its own.
void BarePreparedUpsert(benchmark::State& state)
{
    ServerBook& s = serverBook();
    const QDate day = Months[0].addDays(10);
    QSqlQuery q(s.bare());
    q.prepare(QStringLiteral(
        "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?) ON CONFLICT(myname, "
        "mydate) DO UPDATE SET myinfo=excluded.myinfo, mytime=excluded.mytime"));
    int status = 0;
    for (auto _ : state) {
        q.bindValue(0, Employees[1]);
        q.bindValue(1, DateKeyOf(day));
        q.bindValue(2, QString::number(status++ % LegendCount + 1));
        q.bindValue(3, QVariant(QMetaType(QMetaType::QString)));
        q.bindValue(4, day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        if (!q.exec()) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            break;
        }
    }
}
BENCHMARK(BarePreparedUpsert)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The main calendar's month: the query the book runs for it, one employee's 31 days.
void OpenCalendarMonthOnServer(benchmark::State& state)
{
    ServerBook& s = serverBook();
    const QStringList keys = monthKeys(Months[0]);
    QVector<StoredDay> days;
    QString error;
    int turn = 0;
    for (auto _ : state) {
        if (!ReadMonthRecords(s.records.database(), Employees[turn++ % 2], keys, &days, &error) ||
            days.size() != MonthDays) {
            state.SkipWithError("the month was not read");
            break;
        }
    }
}
BENCHMARK(OpenCalendarMonthOnServer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reference: the same query, prepared once, then bound, run and read each time.
void BareCalendarMonthQuery(benchmark::State& state)
{
    ServerBook& s = serverBook();
    const QStringList keys = monthKeys(Months[0]);
    QSqlQuery q(s.bare());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select mydate, myinfo from who where mydate in (%1) and myname=?")
                  .arg(QStringList(MonthDays, QStringLiteral("?")).join(u',')));
    int turn = 0;
    for (auto _ : state) {
        for (int day = 0; day < MonthDays; ++day)
            q.bindValue(day, keys[day]);
        q.bindValue(MonthDays, Employees[turn++ % 2]);
        q.exec();
        const int rows = ReadEveryRow(q, 2);
        if (rows != MonthDays) {
            state.SkipWithError("unexpected rows");
            break;
        }
    }
}
BENCHMARK(BareCalendarMonthQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The team sheet's month: every roster employee's days of the month, read into the sheet's model.
void OpenSheetMonthOnServer(benchmark::State& state)
{
    ServerBook& s = serverBook();
    SheetMonth month;
    QString error;
    int turn = 0;
    for (auto _ : state) {
        if (!s.book->readMonth(Months[turn++ % 2], &month, &error) || month.rows() != BenchEmployeeCount) {
            state.SkipWithError("the month was not read");
            break;
        }
    }
}
BENCHMARK(OpenSheetMonthOnServer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the bare query of the month's records of every employee, prepared once, read whole.
void BareSheetMonthQuery(benchmark::State& state)
{
    ServerBook& s = serverBook();
    const QStringList names = roster();
    QSqlQuery q(s.bare());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select myname, mydate, myinfo, beizhu from who where myname in (%1) and mydate "
                             "between ? and ?")
                  .arg(QStringList(names.size(), QStringLiteral("?")).join(u',')));
    int turn = 0;
    for (auto _ : state) {
        const QDate first = Months[turn++ % 2];
        for (int i = 0; i < names.size(); ++i)
            q.bindValue(i, names[i]);
        q.bindValue(names.size(), DateKeyOf(first));
        q.bindValue(names.size() + 1, DateKeyOf(first.addDays(MonthDays - 1)));
        q.exec();
        const int rows = ReadEveryRow(q, 4);
        if (rows != BenchEmployeeCount * MonthDays) {
            state.SkipWithError("unexpected rows");
            break;
        }
    }
}
BENCHMARK(BareSheetMonthQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TheBook = std::make_unique<ServerBook>();
    const bool ready = TheBook->ready;
    if (ready)
        RunInterleaved(argc, argv);
    TheBook.reset();
    return ready ? 0 : 1;
}
