// Writing and reading files safely: new files private from the first byte, outputs refused on
// the program's own data and on anything but a regular file, failed writes leaving nothing, and
// readers that look at a file's type and size before reading it.

#include "platform/SafeFiles.h"
#include "store/AttendanceDb.h"
#include "store/StoreError.h"
#include "support/FileChecks.h"
#include "support/OtherAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::platform;
using namespace vantrel::test;

namespace
{

// Uses lstat, so a symbolic link reports its own bits rather than its target's. Only the
// permission bits come back (for example 0600), or -1 when the path cannot be examined, so a
// missing file never matches an expected mode.
int modeOf(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// True only when the file opened and every byte was written. Opening WriteOnly truncates a file
// that already exists.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A device node like /dev/full made in `folder` where the test may (root), else /dev/full itself,
// which only root could replace.
QString deviceIn(const QString& folder)
{
    const QString node = QDir(folder).filePath(QStringLiteral("full"));
    // Making a character device node needs the privilege to do so. When mknod fails, the system's
    // own node is used instead, so the row still gets a device either way.
    return ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0
               ? node
               : QStringLiteral("/dev/full");
}

bool makeFifo(const QString& path)
{
    // Fails if the name already exists. The _data functions below ignore the result.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

QStringList namesIn(const QString& folder)
{
    // Hidden and system entries are listed too, so a leftover dot file or temporary from a failed
    // write would show in a before and after comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Lowers the largest file this process may write for as long as it lives: writes beyond it fail
// as on a full disk (EFBIG, with the signal that would end the process ignored).
class FileSizeLimit
{
public:
    // The old limit and handler are saved first so the destructor can put them back. SIGXFSZ is
    // ignored before the limit drops; otherwise a write past it would end the test process instead
    // of failing with EFBIG. Only the soft limit is lowered, and the hard limit is left as it was,
    // which lets the destructor raise the soft limit back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old = {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// QTest runs initTestCase before the other slots. Each _data slot supplies the rows for the slot
// of the same name without the suffix.
class SafeFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newFilesArePrivateFromTheStart();
    void outputsOnTheProgramsDataAreRefused_data();
    void outputsOnTheProgramsDataAreRefused();
    void failedWritesLeaveNothing_data();
    void failedWritesLeaveNothing();
    void readersTakeOnlyRegularFilesOfTheirSize_data();
    void readersTakeOnlyRegularFilesOfTheirSize();

private:
    // Holds every file the cases make, and is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_database;
    QString m_dataFolder;
    QString m_outside;
};

void SafeFilesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Names outside ASCII exercise the path encoding on every call that uses QFile::encodeName.
    m_database = m_dir.filePath(QStringLiteral("base/数据库_Vantrel.db"));
    m_dataFolder = m_dir.filePath(QStringLiteral("base/Vantrel/"));
    m_outside = m_dir.filePath(QStringLiteral("导出"));
    // Making base/Vantrel/备份 also makes base/, where the database is created next.
    QVERIFY(QDir().mkpath(m_dataFolder + QStringLiteral("备份")));
    QVERIFY(QDir().mkpath(m_outside));
    StoreFailure failure;
    QVERIFY2(CreateDatabaseIfMissing(m_database, &failure), qPrintable(StoreFaultText(failure)));
}

void SafeFilesTest::newFilesArePrivateFromTheStart()
{
    // With umask 022 a plain create would give 0644, so a result of 0600 shows the writer sets the
    // mode itself. The old mask is put back at the end.
    const mode_t oldMask = ::umask(022);
    const QString fresh = m_dir.filePath(QStringLiteral("new.csv"));
    QString error;
    QVERIFY2(WriteFileSafely(fresh, "a,b\n", false, &error), qPrintable(error));
    QCOMPARE(modeOf(fresh), 0600);
    QCOMPARE(modeOf(m_database), 0600); // the new database, before its first byte

    // A file replaced keeps the rights its owner gave it, unless it must be private.
    const QString shared = m_dir.filePath(QStringLiteral("shared.csv"));
    QVERIFY(writeFile(shared, "old"));
    QVERIFY(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
    // Replacing without the private flag keeps the 0644 set just above; the next call, with the
    // flag, narrows it to 0600.
    QVERIFY(WriteFileSafely(shared, "new", false, &error));
    QCOMPARE(modeOf(shared), 0644);
    QVERIFY(WriteFileSafely(shared, "newer", true, &error));
    QCOMPARE(modeOf(shared), 0600);

    // Through a symbolic link the link's file is written, and the link stays.
    const QString link = m_dir.filePath(QStringLiteral("link.csv"));
    QVERIFY(QFile::link(shared, link));
    // Written through the link: the link must still be a link afterwards, and both paths hash
    // alike.
    QVERIFY(WriteFileSafely(link, "through", false, &error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(FileHash(shared), FileHash(link));

    // A private file is made only where nothing has the name, a link included.
    const QString empty = m_dir.filePath(QStringLiteral("empty.part"));
    QVERIFY(CreatePrivateFile(empty, &error));
    QCOMPARE(modeOf(empty), 0600);
    // Refused because the name now exists. The following call is refused for the link, even though
    // the link points at an existing file.
    QVERIFY(!CreatePrivateFile(empty, &error));
    QVERIFY(!CreatePrivateFile(link, &error));
    // None of the names left in the folder after the writes and refusals above holds the ".XXXXXX"
    // pattern.
    QVERIFY(!namesIn(m_dir.path()).join(u' ').contains(QStringLiteral(".XXXXXX")));
    ::umask(oldMask);
}

void SafeFilesTest::outputsOnTheProgramsDataAreRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message"); // empty: allowed

    // The fixtures below are made once for all rows, and their return values are not checked.
    const QString db = m_database;
    const QString symlink = m_outside + QStringLiteral("/链接.csv");
    const QString hardLink = m_outside + QStringLiteral("/硬链接.csv");
    const QString fifo = m_outside + QStringLiteral("/管道.csv");
    const QString dangling = m_outside + QStringLiteral("/断链.csv");
    QFile::link(db, symlink);
    ::link(QFile::encodeName(db).constData(), QFile::encodeName(hardLink).constData());
    makeFifo(fifo);
    QFile::link(m_outside + QStringLiteral("/nowhere"), dangling);
    writeFile(m_outside + QStringLiteral("/旧.csv"), "old");

    const QString isDatabase = QStringLiteral("正在使用的考勤数据库");
    const QString notRegular = QStringLiteral("不是普通文件");
    QTest::newRow("the database") << db << isDatabase;
    // The same database reached through "." and ".." segments.
    QTest::newRow("the database, another spelling")
        << m_dir.filePath(QStringLiteral("base/./Vantrel/../数据库_Vantrel.db")) << isDatabase;
    QTest::newRow("a symbolic link to it") << symlink << isDatabase;
    QTest::newRow("a hard link to it") << hardLink << isDatabase;
    // The journal does not exist yet, yet it is refused like the database itself.
    QTest::newRow("its journal, not there yet") << db + QStringLiteral("-wal") << isDatabase;
    QTest::newRow("a file in the data folder") << m_dataFolder + QStringLiteral("0.bmp") << "数据文件夹";
    QTest::newRow("in the backup folder") << m_dataFolder + QStringLiteral("备份/x.xlsx") << "数据文件夹";
    QTest::newRow("a folder") << m_outside << notRegular;
    QTest::newRow("a FIFO") << fifo << notRegular;
    QTest::newRow("a device") << deviceIn(m_outside) << notRegular;
    QTest::newRow("a link to nothing") << dangling << "不存在";
    QTest::newRow("a missing folder") << m_outside + QStringLiteral("/无/x.csv") << "文件夹不存在";
    // Both rows expect an empty message: a new file and an existing regular file outside the
    // protected places are allowed.
    QTest::newRow("a new file elsewhere") << m_outside + QStringLiteral("/新.csv") << QString();
    QTest::newRow("an old file elsewhere") << m_outside + QStringLiteral("/旧.csv") << QString();
}

void SafeFilesTest::outputsOnTheProgramsDataAreRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    // The database must hash the same after the check and any write attempt in this row.
    const QByteArray databaseBefore = FileHash(m_database);
    const ProtectedPlaces places = ProgramDataPlaces(m_database, {m_dataFolder});
    QString error;
    // The check succeeds exactly when the row's message is empty. For allowed rows, error.contains
    // of an empty string always holds, so their error text is not checked.
    QCOMPARE(CheckOutputPath(target, places, &error), message.isEmpty());
    QVERIFY2(error.contains(message), qPrintable(error));
    // Only for targets that are not regular files does the writer get called as well.
    if (message == QStringLiteral("不是普通文件")) {
        // The writer refuses it too, and leaves it what it was.
        const bool wasFile = QFileInfo(target).isFile();
        QVERIFY(!WriteFileSafely(target, "x", false, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(QFileInfo(target).isFile(), wasFile);
        QCOMPARE(QFileInfo(target).exists(), true);
    }
    QCOMPARE(FileHash(m_database), databaseBefore);
}

void SafeFilesTest::failedWritesLeaveNothing_data()
{
    QTest::addColumn<bool>("onTmpfs");
    // Two ways to make writes fail: a 64 KiB tmpfs, which needs root, or a lowered file size limit
    // on an ordinary folder.
    QTest::newRow("a tmpfs too small") << true;
    QTest::newRow("a file size limit") << false;
}

void SafeFilesTest::failedWritesLeaveNothing()
{
    QFETCH(bool, onTmpfs);
    QTemporaryDir root;
    // The tmpfs is only used by the first row, and only that row is skipped when it cannot be
    // mounted.
    SmallDisk disk(root.path(), 64 * 1024);
    if (onTmpfs && !disk.isReady())
        QSKIP("a tmpfs cannot be mounted here (needs root)");
    const QString folder = onTmpfs ? disk.path() : root.path();
    const QString old = QDir(folder).filePath(QStringLiteral("旧.xlsx"));
    QVERIFY(writeFile(old, "the old export"));
    const QStringList before = namesIn(folder);
    // 256 KiB is larger than both the 64 KiB tmpfs and the 16 KiB limit.
    const QByteArray tooBig(256 * 1024, 'x');
    QString error;
    {
        // The limit lives only inside this block, covering the two writes, and is lifted before
        // the folder is checked.
        std::unique_ptr<FileSizeLimit> limit;
        if (!onTmpfs)
            limit = std::make_unique<FileSizeLimit>(16 * 1024);
        QVERIFY(!WriteFileSafely(QDir(folder).filePath(QStringLiteral("新.xlsx")), tooBig, false, &error));
        QVERIFY2(error.contains(QStringLiteral("磁盘已满")), qPrintable(error));
        // Replacing the old file fails too. Its contents are checked below.
        QVERIFY(!WriteFileSafely(old, tooBig, false, &error));
    }
    // Exact name list, hidden entries included: the failed writes left no new, empty or partial
    // file.
    QCOMPARE(namesIn(folder), before); // no new, empty or partial file
    QFile kept(old);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the old export"));
}

void SafeFilesTest::readersTakeOnlyRegularFilesOfTheirSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message"); // empty: read
    const QString small = m_outside + QStringLiteral("/small.ics");
    const QString large = m_outside + QStringLiteral("/large.ics");
    const QString fifo = m_outside + QStringLiteral("/读管道.ics");
    // 1000 and 1001 bytes sit on either side of the limit of 1000 passed to the reader.
    writeFile(small, QByteArray(1000, 'a'));
    writeFile(large, QByteArray(1001, 'a'));
    makeFifo(fifo);
    QTest::newRow("a regular file at the limit") << small << QString();
    QTest::newRow("one byte more") << large << "过大";
    // A FIFO with no writer, where a plain blocking open or read would wait.
    QTest::newRow("a FIFO without a writer") << fifo << "不是普通文件";
    // Never ends, so a reader that only counted bytes as it went would not stop by itself.
    QTest::newRow("an endless device") << QStringLiteral("/dev/urandom") << "不是普通文件";
    QTest::newRow("a folder") << m_outside << "不是普通文件";
    QTest::newRow("nothing") << m_outside + QStringLiteral("/无.ics") << "无法打开";
}

void SafeFilesTest::readersTakeOnlyRegularFilesOfTheirSize()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    QByteArray bytes;
    QString error;
    QCOMPARE(ReadRegularFile(path, 1000, &bytes, &error), message.isEmpty());
    QVERIFY2(error.contains(message), qPrintable(error));
    // A refused file leaves the output empty; an accepted one holds all 1000 bytes.
    QCOMPARE(bytes.size(), message.isEmpty() ? 1000 : 0);
}

QTEST_GUILESS_MAIN(SafeFilesTest)
#include "SafeFilesTest.moc"
