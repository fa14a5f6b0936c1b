// A writer killed at random moments loses nothing it reported as stored and never damages the
// database. A forked child records days and remarks as fast as it can, one at a time through the
// attendance book as the calendar does and several at once through the day store, telling the parent through
// a pipe what it is about to store and when it has stored it; the parent kills it with SIGKILL after a random
// delay, then opens the database as the program does and checks it.

#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "model/AttendanceBook.h"
#include "store/AttendanceDb.h"
#include "store/DateText.h"
#include "store/DayStore.h"
#include "store/FileIdentity.h"
#include "store/RecordSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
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
const QStringList WriterNames = {QStringLiteral("小张"), QStringLiteral("小李"), QStringLiteral("O'Neil")};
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
        return {WriterNames[employee], date(), status, status ? std::optional<QString>(QString()) : remark()};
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
    c.employee = int(random.bounded(WriterNames.size()));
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

// One day recorded as the calendar records it: a status (which clears the remark) or a remark
// (which keeps the status), through the book.
bool storeOne(AttendanceBook& book, const Change& c)
{
    QString error;
    return book.setDays({c.dayChange()}, &error);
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
    AttendanceBook book(connection.database());
    QRandomGenerator random(seed);
    for (int number = 0;; ++number) {
        const bool single = number % 2 == 0;
        Batch batch;
        for (int n = single ? 1 : 1 + int(random.bounded(4)); n > 0; --n)
            batch.append(randomChange(random, number));
        writeAll(fd, lineOf('W', batch));
        if (!(single ? storeOne(book, batch.first()) : storeBatch(connection, batch)))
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
    return {WriterNames[c.employee], DateKeyOf(c.date())};
}

// What the days hold once the batch is stored, as the day store defines it.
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

// A child process running `body` with the writing end of a pipe; `readEnd` gets the other end.
pid_t startChild(int* readEnd, const std::function<void(int)>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        qFatal("fork failed");
    if (child == 0) {
        ::close(fds[0]);
        body(fds[1]);
        _exit(6);
    }
    ::close(fds[1]);
    *readEnd = fds[0];
    return child;
}

// Reads what the child writes for `microseconds` (less once `enough` is in the output), so a
// full pipe never holds it up.
void readFor(int fd, qint64 microseconds, QByteArray* output, const QByteArray& enough = {})
{
    char buffer[4096];
    QElapsedTimer clock;
    clock.start();
    for (qint64 left; (left = microseconds * 1000LL - clock.nsecsElapsed()) > 0;) {
        if (!enough.isEmpty() && output->contains(enough))
            return;
        pollfd p{fd, POLLIN, 0};
        const timespec wait{long(left / 1000000000LL), long(left % 1000000000LL)};
        if (::ppoll(&p, 1, &wait, nullptr) > 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return; // the child stopped on its own
            output->append(buffer, n);
        }
    }
}

// Kills the writer and adds what is left in its pipe to `output`.
void killWriter(pid_t child, int fd, QByteArray* output)
{
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        output->append(buffer, n);
    ::close(fd);
    if (!WIFSIGNALED(status))
        qFatal("the writer stopped by itself with status %d", WEXITSTATUS(status));
}

// Runs a child for `microseconds`, kills it and returns everything it wrote to the pipe.
QByteArray runAndKill(const QString& path, quint32 seed, int microseconds)
{
    int fd = -1;
    const pid_t child = startChild(&fd, [&](int out) { runWriter(path, out, seed); });
    QByteArray output;
    readFor(fd, microseconds, &output);
    killWriter(child, fd, &output);
    return output;
}

constexpr int Refused = 7; // the exit code of a start that found the database claimed
constexpr int RefusalWaitMs = 15000;
const QByteArray ClaimedLine("C\n");

// A start of the program on `path` (from `folder` when given) with the data folder `dataFolder`:
// claims the database as the program does, says so, then writes through the path the program
// opens until it is killed.
[[noreturn]] void runClaimingWriter(const QString& path, const QString& folder, const QString& dataFolder,
                                    int fd, quint32 seed)
{
    if (!folder.isEmpty() && ::chdir(QFile::encodeName(folder).constData()) != 0)
        _exit(5);
    SingleInstance instance(path, dataFolder);
    QString error;
    if (instance.claim(&error) != SingleInstance::Claim::Claimed)
        _exit(Refused);
    writeAll(fd, ClaimedLine);
    runWriter(instance.databasePath(), fd, seed);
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
    void twoPathsToOneFileNeverRunTwoWriters_data();
    void twoPathsToOneFileNeverRunTwoWriters();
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
            q.addBindValue(WriterNames[0]);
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

// The ways two starts can name one file: a symbolic link, a hard link, a relative path and another
// home folder whose data folder is a link to the first one's.
void CrashTest::twoPathsToOneFileNeverRunTwoWriters_data()
{
    QTest::addColumn<QString>("way");
    for (const char* way : {"symbolic link", "hard link", "relative path", "another home"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

// Two starts through the two paths, one after the other: the second is refused while the first
// writes; the first is killed at a random moment, and a start through the other path then finds
// all it reported stored. The next trial starts through the other path first.
void CrashTest::twoPathsToOneFileNeverRunTwoWriters()
{
    QFETCH(QString, way);
    constexpr int PathTrials = 12;
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString base = home + QStringLiteral("/Quorvik/");
    QVERIFY(QDir().mkpath(base));
    const QString path = base + AttendanceDbFileName();
    QString error;
    QVERIFY2(CreateDatabaseIfMissing(path, &error), qPrintable(error));

    QString other;
    QString otherFolder; // the folder the second start runs in, for a relative path
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (way == QLatin1String("symbolic link")) {
        other = elsewhere + QStringLiteral("/link.db");
        QVERIFY(QFile::link(path, other));
    } else if (way == QLatin1String("hard link")) {
        other = elsewhere + QStringLiteral("/hard.db");
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    } else if (way == QLatin1String("relative path")) {
        otherFolder = elsewhere;
        other = QStringLiteral("../home/./Quorvik/../Quorvik/") + AttendanceDbFileName();
    } else {
        const QString secondHome = root.filePath(QStringLiteral("home2"));
        QVERIFY(QDir().mkpath(secondHome));
        QVERIFY(QFile::link(home + QStringLiteral("/Quorvik"), secondHome + QStringLiteral("/Quorvik")));
        StartupPaths paths;
        paths.dataHome = secondHome;
        paths.runDirectory = elsewhere;
        other = ChooseDatabasePath(paths, secondHome + QStringLiteral("/Quorvik/"), &error);
        QCOMPARE(other, secondHome + QStringLiteral("/Quorvik/") + AttendanceDbFileName());
    }

    const QString dataFolder = root.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(dataFolder));
    Days expected;
    int stored = 0;
    QRandomGenerator* random = QRandomGenerator::global();
    for (int trial = 0; trial < PathTrials; ++trial) {
        const bool swapped = trial % 2 == 1;
        const QString first = swapped ? other : path;
        const QString firstFolder = swapped ? otherFolder : QString();
        const QString second = swapped ? path : other;
        const QString secondFolder = swapped ? QString() : otherFolder;

        int writerFd = -1;
        const pid_t writer = startChild(&writerFd, [&](int out) {
            runClaimingWriter(first, firstFolder, dataFolder, out, quint32(1000 + trial));
        });
        QByteArray output;
        readFor(writerFd, 20000000, &output, ClaimedLine);
        QVERIFY2(output.startsWith(ClaimedLine), qPrintable(QStringLiteral("trial %1: no claim").arg(trial)));

        int refusedFd = -1;
        const pid_t refused = startChild(
            &refusedFd, [&](int out) { runClaimingWriter(second, secondFolder, dataFolder, out, 0); });
        // A second start that got the claim writes until it is killed.
        int status = 0;
        QElapsedTimer waited;
        waited.start();
        while (::waitpid(refused, &status, WNOHANG) == 0 && waited.elapsed() < RefusalWaitMs)
            QThread::msleep(10);
        if (waited.elapsed() >= RefusalWaitMs) {
            ::kill(refused, SIGKILL);
            ::waitpid(refused, &status, 0);
        }
        ::close(refusedFd);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == Refused,
                 qPrintable(QStringLiteral("trial %1: the second start was not refused").arg(trial)));

        if (way == QLatin1String("hard link")) {
            // Each name of a hard link would have a journal of its own: only one is ever there.
            readFor(writerFd, 20000000, &output, QByteArrayLiteral("\nK"));
            QVERIFY2(QFileInfo::exists(path + QStringLiteral("-wal")) !=
                         QFileInfo::exists(other + QStringLiteral("-wal")),
                     qPrintable(QStringLiteral("trial %1: not one journal").arg(trial)));
        }
        readFor(writerFd, int(random->bounded(LongestRunMicroseconds)), &output);
        killWriter(writer, writerFd, &output);
        const Report report = readReport(output);
        for (const Batch& batch : report.stored)
            expected = applied(expected, batch);
        stored += int(report.stored.size());

        // The next start, through the other path, finds every stored change: also one left in the
        // journal of a writer that was killed.
        const QString opened =
            QDir(secondFolder.isEmpty() ? QDir::currentPath() : secondFolder).absoluteFilePath(second);
        DbConnection connection;
        RecordSet records;
        QVERIFY2(ConnectAttendanceDb(connection, records, PathToOpen(opened, dataFolder), &error),
                 qPrintable(error));
        QSqlDatabase db = connection.database();
        QCOMPARE(firstValue(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        Days found;
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select myname, mydate, myinfo, beizhu from who")));
        while (q.next())
            found.insert({q.value(0).toString(), q.value(1).toString()},
                         {q.value(2).toString(), q.value(3).toString()});
        if (report.pending && found != expected)
            expected = applied(expected, *report.pending);
        QVERIFY2(found == expected,
                 qPrintable(QStringLiteral("trial %1: the file differs from what was stored").arg(trial)));
    }
    QVERIFY(stored > 0);
}

QTEST_GUILESS_MAIN(CrashTest)
#include "CrashTest.moc"
