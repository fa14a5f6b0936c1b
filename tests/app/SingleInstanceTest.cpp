#include "app/SingleInstance.h"
#include "app/InstanceLock.h"
#include "app/LocalMessages.h"
#include "support/FileChecks.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

constexpr int ProgramTimeoutMs = 60000; // a sanitised build starts slowly

// The program on the given database, in a home of its own, shown on Qt's offscreen platform.
class Program
{
public:
    Program(const QString& home, const QString& database)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VANTREL_PROGRAM), {QStringLiteral("--database"), database});
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

// A program listening under a socket path, as another program (or another user, for `uid`)
// squatting the name would; counts the connections it took.
class Squatter
{
public:
    explicit Squatter(const QString& path, uid_t uid = ::geteuid())
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_counts) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            listenAs(path, uid, ready[1]);
            _exit(0);
        }
        ::close(ready[1]);
        ::close(m_counts[1]);
        char answer = 0;
        m_listening = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~Squatter()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_counts[0]);
    }
    bool isListening() const { return m_listening; }
    int accepted()
    {
        pollfd p{m_counts[0], POLLIN, 0};
        int count = 0;
        char byte = 0;
        while (::poll(&p, 1, 100) > 0 && ::read(m_counts[0], &byte, 1) == 1)
            ++count;
        return count;
    }

private:
    void listenAs(const QString& path, uid_t uid, int ready)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool ok = (uid == ::geteuid() || ::setuid(uid) == 0) &&
                        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                        ::listen(socket, 4) == 0;
        const char answer = ok ? 'y' : 'n';
        if (::write(ready, &answer, 1) != 1 || !ok)
            return;
        for (;;) {
            if (::accept(socket, nullptr, nullptr) >= 0 && ::write(m_counts[1], "a", 1) != 1)
                return;
        }
    }

    pid_t m_child = -1;
    int m_counts[2] = {-1, -1};
    bool m_listening = false;
};

constexpr uid_t NobodyUid = 65534;

// True once a program answers on the database's socket (it claimed the database first); the
// message itself is not a request the program acts on.
bool answers(const QString& database)
{
    return SendLocalMessage(SingleInstance::ServerName(database), QByteArrayLiteral("hello\n"), 100);
}

// A database claimed by a first program, whose requests to come forward are counted.
struct ClaimedDatabase {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("考勤.db"));
    SingleInstance first{path};
    QSignalSpy woken{&first, &SingleInstance::activationRequested};

    bool claimed()
    {
        QString error;
        return first.claim(&error) == SingleInstance::Claim::Claimed;
    }
};

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    void aSecondClaimWakesTheFirst()
    {
        ClaimedDatabase database;
        QVERIFY(database.claimed());
        QVERIFY(QFile::exists(SingleInstance::LockPath(database.path)));

        // The same file by another way of writing its path.
        SingleInstance second(database.dir.filePath(QStringLiteral("sub/../考勤.db")));
        QDir().mkpath(database.dir.filePath(QStringLiteral("sub")));
        QString error;
        QCOMPARE(second.claim(&error), SingleInstance::Claim::WokeOther);
        QVERIFY(database.woken.wait(5000));

        // Another database is claimed independently.
        SingleInstance other(database.dir.filePath(QStringLiteral("其他.db")));
        QCOMPARE(other.claim(&error), SingleInstance::Claim::Claimed);
        QCOMPARE(database.woken.count(), 1);
    }

    // Only the request itself wakes the program; anything else on its socket is dropped and the
    // socket keeps answering.
    void onlyTheRequestWakes_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("wakes");
        QTest::newRow("request") << QByteArray("activate\n") << 1;
        QTest::newRow("request and more") << QByteArray("activate\nactivate\n") << 1;
        QTest::newRow("nothing") << QByteArray() << 0;
        QTest::newRow("unfinished line") << QByteArray("activate") << 0;
        QTest::newRow("another line") << QByteArray("activate now\n") << 0;
        QTest::newRow("too long") << QByteArray(200, 'a') + "\nactivate\n" << 0;
    }
    void onlyTheRequestWakes()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, wakes);
        ClaimedDatabase database;
        QVERIFY(database.claimed());
        QVERIFY(SendLocalMessage(SingleInstance::ServerName(database.path), message, 1000));
        SingleInstance second(database.path);
        QString error;
        QCOMPARE(second.claim(&error), SingleInstance::Claim::WokeOther);
        QTRY_COMPARE(database.woken.count(), wakes + 1);
        QTest::qWait(100); // room for a wrong extra wake
        QCOMPARE(database.woken.count(), wakes + 1);
    }

    void aSecondProgramBringsTheFirstForwardAndLeavesTheDatabaseAlone()
    {
        TestDatabase database;
        QVERIFY2(database.isReady(), qPrintable(database.error()));
        const QByteArray before = FileHash(database.path());
        SingleInstance first(database.path());
        QSignalSpy woken(&first, &SingleInstance::activationRequested);
        QString error;
        QCOMPARE(first.claim(&error), SingleInstance::Claim::Claimed);

        QTemporaryDir home;
        Program second(home.path(), database.path());
        QVERIFY(second.process().waitForFinished(ProgramTimeoutMs));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY(woken.count() == 1 || woken.wait(5000));
        QCOMPARE(FileHash(database.path()), before);
    }

    // The lock of a program that was killed is taken over by the next start.
    void aLockLeftByAKilledProgramIsTakenOver()
    {
        TestDatabase database;
        QVERIFY2(database.isReady(), qPrintable(database.error()));
        QTemporaryDir home;
        {
            Program first(home.path(), database.path());
            QTRY_VERIFY_WITH_TIMEOUT(answers(database.path()), ProgramTimeoutMs);
            QString error;
            SingleInstance meanwhile(database.path());
            QCOMPARE(meanwhile.claim(&error), SingleInstance::Claim::WokeOther);
            first.process().kill();
            QVERIFY(first.process().waitForFinished());
        }
        QVERIFY(QFile::exists(SingleInstance::LockPath(database.path())));
        SingleInstance next(database.path());
        QString error;
        QCOMPARE(next.claim(&error), SingleInstance::Claim::Claimed);
        QVERIFY(answers(database.path()));
    }

    // The lock file reads as QLockFile's: a holder that is still running, and none once released.
    void theLockReadsAsAQLockFileLock()
    {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("考勤.db"));
        {
            SingleInstance holder(database);
            QString error;
            QCOMPARE(holder.claim(&error), SingleInstance::Claim::Claimed);
            QLockFile other(SingleInstance::LockPath(database));
            other.setStaleLockTime(0);
            QVERIFY(!other.tryLock(0));
            QCOMPARE(other.error(), QLockFile::LockFailedError);
            qint64 pid = 0;
            QString host;
            QString application;
            QVERIFY(other.getLockInfo(&pid, &host, &application));
            QCOMPARE(pid, QCoreApplication::applicationPid());
            QCOMPARE(application, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        }
        QVERIFY(!QFile::exists(SingleInstance::LockPath(database)));
    }

    // Another user's program cannot take the wake-up: the socket lives in the user's private
    // runtime folder (or, when that is shared, in a private folder of the user's own), and a
    // listener of another user is not sent to. The second start then reports the database busy
    // instead of leaving quietly.
    void aSquattedNameDoesNotSwallowTheWakeUp()
    {
        QTemporaryDir shared;
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        QTemporaryDir temp;
        const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray tempBefore = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtimeBefore);
            qputenv("TMPDIR", tempBefore);
        });

        TestDatabase database;
        QVERIFY2(database.isReady(), qPrintable(database.error()));
        const QString name = SingleInstance::ServerName(database.path());
        // A squatter in the shared folder (anyone may write there) and in the old shared place.
        Squatter inShared(QDir(shared.path()).filePath(name));
        Squatter inTemp(QDir(temp.path()).filePath(name));
        QVERIFY(inShared.isListening() && inTemp.isListening());

        SingleInstance first(database.path());
        QSignalSpy woken(&first, &SingleInstance::activationRequested);
        QString error;
        QCOMPARE(first.claim(&error), SingleInstance::Claim::Claimed);
        const QString folder = QDir(temp.path()).filePath(QStringLiteral("vantrel-%1").arg(::geteuid()));
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
        SingleInstance second(database.path());
        QCOMPARE(second.claim(&error), SingleInstance::Claim::WokeOther);
        QVERIFY(woken.wait(5000));
        QCOMPARE(inShared.accepted() + inTemp.accepted(), 0);

        if (::geteuid() != 0)
            QSKIP("another user's listener needs root to be made");
        // A listener of another user put under the name in the private folder is not sent to.
        const QString socket = QDir(folder).filePath(name);
        Squatter otherUser(QDir(shared.path()).filePath(QStringLiteral("other")), NobodyUid);
        QVERIFY(otherUser.isListening());
        QVERIFY(QFile::remove(socket));
        QVERIFY(QFile::rename(QDir(shared.path()).filePath(QStringLiteral("other")), socket));
        QVERIFY(!SendLocalMessage(name, QByteArrayLiteral("activate\n"), 500));
    }

    // A restore puts another file (a new inode) in the database's place: it is claimed as well,
    // and a start through a hard link to it wakes the first program.
    void aFilePutInPlaceIsClaimedToo()
    {
        TestDatabase database;
        QVERIFY2(database.isReady(), qPrintable(database.error()));
        SingleInstance first(database.path());
        QSignalSpy woken(&first, &SingleInstance::activationRequested);
        QString error;
        QCOMPARE(first.claim(&error), SingleInstance::Claim::Claimed);
        const QString copy = database.path() + QStringLiteral(".new");
        QVERIFY(QFile::copy(database.path(), copy));
        QVERIFY(QFile::remove(database.path()));
        QVERIFY(QFile::rename(copy, database.path()));
        QVERIFY(first.holdFile(&error));

        const QString hardLink = database.path() + QStringLiteral(".link");
        QCOMPARE(
            ::link(QFile::encodeName(database.path()).constData(), QFile::encodeName(hardLink).constData()),
            0);
        SingleInstance second(hardLink);
        QCOMPARE(second.claim(&error), SingleInstance::Claim::WokeOther);
        QVERIFY(woken.wait(5000));
    }

    // A lock file found in place is taken over only when its program has ended, and then it is
    // replaced by a new file that is private from its first byte, whatever the umask.
    void aStaleLockIsReplacedByAPrivateOne_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("its program ended") << "ended" << true;
        QTest::newRow("written before the computer restarted") << "before restart" << true;
        QTest::newRow("left empty long ago") << "empty, old" << true;
        QTest::newRow("its program still holds it") << "held" << false;
        QTest::newRow("being written just now") << "empty, new" << false;
        QTest::newRow("another computer's program") << "other computer" << false;
    }
    void aStaleLockIsReplacedByAPrivateOne()
    {
        QFETCH(QString, left);
        QFETCH(bool, takenOver);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("考勤.db.lock"));
        const pid_t ended = ::fork();
        if (ended == 0)
            _exit(0);
        ::waitpid(ended, nullptr, 0);
        QList<QByteArray> lines = InstanceLock::Contents().split('\n');
        lines[0] = QByteArray::number(ended);
        if (left == QLatin1String("before restart")) {
            lines[0] = QByteArray::number(QCoreApplication::applicationPid()); // a number in use again
            lines[4] = "an earlier start";
        }
        if (left == QLatin1String("other computer"))
            lines[2] = "another-computer";
        std::optional<InstanceLock> holder;
        if (left == QLatin1String("held")) {
            holder.emplace(path);
            QVERIFY(holder->tryLock());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (!left.startsWith(QLatin1String("empty")))
                file.write(lines.join('\n'));
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::Permissions(0x6644)));
            if (left == QLatin1String("empty, old"))
                QVERIFY(file.open(QIODevice::ReadWrite) &&
                        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                         QFileDevice::FileModificationTime));
        }

        const mode_t umask = ::umask(0);
        InstanceLock lock(path);
        const bool taken = lock.tryLock();
        ::umask(umask);
        QCOMPARE(taken, takenOver);
        if (!taken) {
            QCOMPARE(lock.error(), QLockFile::LockFailedError);
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), InstanceLock::Contents());
        QCOMPARE(file.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
    }

    void aLockThatCannotBeCreatedIsReported()
    {
        QTemporaryDir dir;
        SingleInstance instance(UnwritableFolder(dir.path()) + QStringLiteral("/考勤.db"));
        QString error;
        QCOMPARE(instance.claim(&error), SingleInstance::Claim::Failed);
        QVERIFY2(error.contains(QStringLiteral("无法创建锁文件")), qPrintable(error));
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
