// A writer killed at random moments loses nothing it reported as stored and never damages the
// database. A forked child records days and remarks as fast as it can, one at a time through the
// calendar's functions and several at once through the day store, telling the parent through a
// pipe what it is about to store and when it has stored it; the parent kills it with SIGKILL after a random
// delay, then opens the database as the program does and checks it.

#include "calendar/DayRecords.h"
#include "store/AttendanceDb.h"
#include "store/DateText.h"
#include "store/DayStore.h"
#include "store/RecordSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;

namespace
{

constexpr int Trials = 250;
// The longest a child runs before it is killed; the delay is uniform below it, so some children
// die while opening the file and most in the middle of a write.
constexpr int LongestRunMicroseconds = 60000;
const QStringList Employees = {QStringLiteral("小张"), QStringLiteral("小李"), QStringLiteral("O'Neil")};
constexpr int DaysUsed = 28; // of March 2025

// One write the child makes. A remark is made from its number and length, so the parent can
// rebuild it from the short line the child reports.
struct Change {
    int employee = 0;
    int day = 1;
    std::optional<int> status; // set: a status write; unset: a remark write
    int remarkNumber = 0;
    int remarkLength = 0;

    QString remark() const { return QStringLiteral("备注%1；").arg(remarkNumber).repeated(remarkLength); }
    QDate date() const { return QDate(2025, 3, day); }
    QByteArray text() const
    {
        return QByteArray::number(employee) + ' ' + QByteArray::number(day) + ' ' +
               QByteArray::number(status.value_or(-1)) + ' ' + QByteArray::number(remarkNumber) + ' ' +
               QByteArray::number(remarkLength);
    }
    static std::optional<Change> parse(const QByteArray& text)
    {
        const QList<QByteArray> parts = text.split(' ');
        if (parts.size() != 5)
            return {};
        Change c;
        c.employee = parts[0].toInt();
        c.day = parts[1].toInt();
        if (parts[2].toInt() >= 0)
            c.status = parts[2].toInt();
        c.remarkNumber = parts[3].toInt();
        c.remarkLength = parts[4].toInt();
        return c;
    }
    DayChange dayChange() const
    {
        // A status clears the remark, as recording a day does; a remark keeps the status.
        return {Employees[employee], date(), status, status ? std::optional<QString>(QString()) : remark()};
    }
};

// Changes stored together: all of them or none.
using Batch = QList<Change>;

// "W <change>;<change>..." before a batch is stored, "K ..." once it is.
QByteArray lineOf(char tag, const Batch& batch)
{
    QList<QByteArray> changes;
    for (const Change& c : batch)
        changes.append(c.text());
    return QByteArray(1, tag) + ' ' + changes.join(';') + '\n';
}

std::optional<Batch> parseLine(const QByteArray& line)
{
    Batch batch;
    for (const QByteArray& text : line.mid(2).split(';')) {
        const std::optional<Change> c = Change::parse(text);
        if (!c)
            return {}; // the empty tail after the last line
        batch.append(*c);
    }
    return batch;
}

Change randomChange(QRandomGenerator& random, int number)
{
    Change c;
    c.employee = int(random.bounded(Employees.size()));
    c.day = 1 + int(random.bounded(DaysUsed));
    if (random.bounded(2) == 0) {
        c.status = int(random.bounded(9));
    } else {
        c.remarkNumber = number;
        c.remarkLength = int(random.bounded(300)); // 0: the remark is cleared
    }
    return c;
}

void writeAll(int fd, const QByteArray& bytes)
{
    // One write per line: a pipe takes up to PIPE_BUF bytes at once, so a kill never splits a line.
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        _exit(5);
}

bool storeOne(RecordSet& records, const Change& c)
{
    const QString& employee = Employees[c.employee];
    return c.status ? StoreDayStatus(records, employee, c.date(), *c.status, nullptr)
                    : StoreDayRemark(records, employee, c.date(), c.remark(), nullptr);
}

bool storeBatch(DbConnection& connection, const Batch& batch)
{
    QVector<DayChange> changes;
    for (const Change& c : batch)
        changes.append(c.dayChange());
    QString error;
    return StoreDayChanges(connection.database(), changes, &error);
}

// The child: writes until it is killed, every other time a batch of up to four changes.
[[noreturn]] void runWriter(const QString& path, int fd, quint32 seed)
{
    DbConnection connection;
    RecordSet records;
    QString error;
    if (!ConnectAttendanceDb(connection, records, path, &error))
        _exit(3);
    QRandomGenerator random(seed);
    for (int number = 0;; ++number) {
        const bool single = number % 2 == 0;
        Batch batch;
        for (int n = single ? 1 : 1 + int(random.bounded(4)); n > 0; --n)
            batch.append(randomChange(random, number));
        writeAll(fd, lineOf('W', batch));
        if (!(single ? storeOne(records, batch.first()) : storeBatch(connection, batch)))
            _exit(4);
        writeAll(fd, lineOf('K', batch));
    }
}

struct DayState {
    QString status;
    QString remark;
    bool operator==(const DayState&) const = default;
};
using DayKey = QPair<QString, QString>; // employee, date key
using Days = QHash<DayKey, DayState>;

DayKey keyOf(const Change& c)
{
    return {Employees[c.employee], DateKeyOf(c.date())};
}

// What the days hold once the batch is stored, as the calendar functions and the day store define it.
Days applied(Days days, const Batch& batch)
{
    for (const Change& c : batch) {
        const DayKey key = keyOf(c);
        DayState state = days.value(key, {QStringLiteral("0"), QString()});
        if (c.status)
            state = {QString::number(*c.status), QString()};
        else
            state.remark = c.remark();
        days.insert(key, state);
    }
    return days;
}

// What the child reported before it died.
struct Report {
    QList<Batch> stored;
    std::optional<Batch> pending; // begun, not reported stored: it may or may not be in the file
};

Report readReport(const QByteArray& output)
{
    Report report;
    for (const QByteArray& line : output.split('\n')) {
        const std::optional<Batch> batch = parseLine(line);
        if (!batch)
            continue;
        if (line.startsWith('W')) {
            report.pending = batch;
        } else {
            report.stored.append(*batch);
            report.pending.reset();
        }
    }
    return report;
}

// Runs a child for `microseconds`, kills it and returns everything it wrote to the pipe.
QByteArray runAndKill(const QString& path, quint32 seed, int microseconds)
{
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        qFatal("fork failed");
    if (child == 0) {
        ::close(fds[0]);
        runWriter(path, fds[1], seed);
    }
    ::close(fds[1]);
    QByteArray output;
    char buffer[4096];
    QElapsedTimer clock;
    clock.start();
    // Reads while waiting, so a full pipe never holds the child up.
    for (qint64 left; (left = microseconds * 1000LL - clock.nsecsElapsed()) > 0;) {
        pollfd p{fds[0], POLLIN, 0};
        const timespec wait{0, long(left)};
        if (::ppoll(&p, 1, &wait, nullptr) > 0) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break; // the child stopped on its own
            output.append(buffer, n);
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    ::close(fds[0]);
    if (!WIFSIGNALED(status))
        qFatal("the writer stopped by itself with status %d", WEXITSTATUS(status));
    return output;
}

QString firstValue(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<query failed>");
}

} // namespace

class CrashTest : public QObject
{
    Q_OBJECT
private slots:
    void killedWriterLosesNothingItStored();
    void changeCutShortIsRolledBackOnOpen();
};

void CrashTest::killedWriterLosesNothingItStored()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(AttendanceDbFileName());
    QString error;
    QVERIFY2(CreateDatabaseIfMissing(path, &error), qPrintable(error));

    Days expected;
    int storedChanges = 0;
    int pendingInFile = 0;
    int pendingLost = 0;
    int emptyTrials = 0;
    QRandomGenerator* random = QRandomGenerator::global();
    for (int trial = 0; trial < Trials; ++trial) {
        const int delay = int(random->bounded(LongestRunMicroseconds));
        const Report report = readReport(runAndKill(path, quint32(trial), delay));
        for (const Batch& batch : report.stored)
            expected = applied(expected, batch);
        storedChanges += int(report.stored.size());
        emptyTrials += report.stored.isEmpty() ? 1 : 0;

        // The database opens as the program opens it and is whole.
        QVERIFY2(CreateDatabaseIfMissing(path, &error), qPrintable(error));
        DbConnection connection;
        RecordSet records;
        QVERIFY2(ConnectAttendanceDb(connection, records, path, &error), qPrintable(error));
        QSqlDatabase db = connection.database();
        QCOMPARE(firstValue(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(firstValue(db, QStringLiteral("select count(*) from sqlite_master where type='index' and "
                                               "name='who_name_day'")),
                 QStringLiteral("1"));
        QCOMPARE(firstValue(db, QStringLiteral("select count(*) from (select 1 from who group by myname, "
                                               "mydate having count(*) > 1)")),
                 QStringLiteral("0"));

        Days found;
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select myname, mydate, myinfo, beizhu from who")));
        while (q.next())
            found.insert({q.value(0).toString(), q.value(1).toString()},
                         {q.value(2).toString(), q.value(3).toString()});
        // Every stored change is there; the batch the kill interrupted is there whole or not at all.
        if (report.pending && found != expected) {
            expected = applied(expected, *report.pending);
            ++pendingInFile;
        } else if (report.pending) {
            ++pendingLost;
        }
        QVERIFY2(found == expected,
                 qPrintable(QStringLiteral("trial %1: the file differs from what was stored").arg(trial)));
    }
    qInfo("%d kills: %d writes (days or batches of days) reported stored, all found; interrupted writes "
          "found whole %d times and "
          "absent %d times; %d children were killed before storing anything",
          Trials, storedChanges, pendingInFile, pendingLost, emptyTrials);
    // Most kills fell in the middle of a write.
    QVERIFY(storedChanges > 0);
    QVERIFY(pendingInFile + pendingLost > Trials / 2);
}

void CrashTest::changeCutShortIsRolledBackOnOpen()
{
    // The files as a crash in the middle of a transaction leaves them in rollback-journal mode (the
    // mode of a file an older version made or one SQLite has not yet switched): pages already
    // written to the database, their old content in the journal beside it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("live.db"));
    const QString crashed = folder.filePath(AttendanceDbFileName());
    QString error;
    QVERIFY2(CreateDatabaseIfMissing(path, &error), qPrintable(error));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cut-short"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QCOMPARE(firstValue(db, QStringLiteral("PRAGMA journal_mode=DELETE")), QStringLiteral("delete"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size=10"))); // so the change spills into the file
        QVERIFY(db.transaction());
        QVERIFY(
            q.prepare(QStringLiteral("insert into who (myname, mydate, myinfo, beizhu) values (?,?,'1',?)")));
        for (int i = 0; i < 200; ++i) {
            q.addBindValue(Employees[0]);
            q.addBindValue(QStringLiteral("2025/03/%1").arg(i));
            q.addBindValue(QString(1000, u'x'));
            QVERIFY(q.exec());
        }
        QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
        QVERIFY(QFile::copy(path, crashed));
        QVERIFY(QFile::copy(path + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
        QVERIFY(db.rollback());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cut-short"));

    QVERIFY2(CreateDatabaseIfMissing(crashed, &error), qPrintable(error));
    DbConnection connection;
    RecordSet records;
    QVERIFY2(ConnectAttendanceDb(connection, records, crashed, &error), qPrintable(error));
    QCOMPARE(firstValue(connection.database(), QStringLiteral("PRAGMA integrity_check")),
             QStringLiteral("ok"));
    QCOMPARE(firstValue(connection.database(), QStringLiteral("select count(*) from who")),
             QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(CrashTest)
#include "CrashTest.moc"
