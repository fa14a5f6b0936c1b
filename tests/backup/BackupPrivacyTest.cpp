// No other account can read what the program writes: the data folders, the database, the
// backups and the copy a backup is being written to, also when the backup is killed half-way;
// the unfinished copy of a killed backup is removed at the next start.

#include "app/GlobalState.h"
#include "backup/BackupFolder.h"
#include "backup/BackupNames.h"
#include "store/AttendanceDb.h"
#include "store/BackupCopy.h"
#include "store/StoreError.h"
#include "support/OtherAccount.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const char* const CopyCommand = "--copy-database";
constexpr int WaitMs = 60000;
// Enough records that a copy takes long enough to be watched and killed half-way.
constexpr int RecordCount = 100000;

void openToEveryone(const QString& path)
{
    ::chmod(QFile::encodeName(path).constData(), 0755);
}

// Fills the database with records in one statement.
bool addRecords(const QString& path, int count, QString* error)
{
    const QString name = QStringLiteral("privacy-fill");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery fill(db);
        ok = db.open() &&
             fill.exec(QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) "
                           "SELECT '员工' || (i % 50), date('2000-01-01', '+' || (i / 50) || ' days'), '2', "
                           "printf('%.150c', 'x') || i, '2000-01-01 00:00:00' FROM n")
                           .arg(count));
        if (!ok)
            *error = fill.lastError().text() + db.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

class BackupPrivacyTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void nothingTheProgramWritesIsOpenToOthers();
    void killedBackupLeavesNoReadableCopy();

private:
    std::unique_ptr<OtherAccount> m_account;
};

void BackupPrivacyTest::initTestCase()
{
    m_account = std::make_unique<OtherAccount>();
}

void BackupPrivacyTest::nothingTheProgramWritesIsOpenToOthers()
{
    TestApp app;
    // The test's own folders let everyone in, so that only the program's rights keep others out.
    openToEveryone(app.root());
    const QStringList testFolders = EverythingBelow(app.root());
    for (const QString& folder : testFolders)
        openToEveryone(folder);
    const auto writtenByTheProgram = [&app, &testFolders] {
        QStringList files = EverythingBelow(app.root());
        files.removeIf([&testFolders](const QString& path) { return testFolders.contains(path); });
        return files;
    };
    QVERIFY(app.start());
    QString error;
    QVERIFY2(addRecords(app.databasePath(), RecordCount / 3, &error), qPrintable(error));

    // A backup taken while every file is watched: the copy being written included.
    QStringList openDuring;
    QStringList readableDuring;
    bool copySeen = false;
    std::unique_ptr<QThread> backup(
        QThread::create([source = app.databasePath(), folder = BackupFolderOf(app.dataFolder())] {
            TakeBackup(source, folder, QDateTime(QDate(2031, 5, 6), QTime(9, 0)));
        }));
    backup->start();
    while (!backup->isFinished()) {
        const QStringList files = writtenByTheProgram();
        copySeen = copySeen || files.filter(PartialCopySuffix).size() > 0;
        openDuring += OpenToOthers(files);
        readableDuring += m_account->readable(files);
    }
    backup->wait();
    QVERIFY2(openDuring.isEmpty(), qPrintable(openDuring.join(u'\n')));
    QVERIFY2(readableDuring.isEmpty(), qPrintable(readableDuring.join(u'\n')));
    if (!copySeen)
        qInfo("the copy was written too fast to be seen half-way");

    const QStringList files = writtenByTheProgram();
    QVERIFY(files.filter(QStringLiteral("2031-05-06")).size() == 1); // the backup
    QVERIFY(files.contains(app.databasePath()));
    QVERIFY2(OpenToOthers(files).isEmpty(), qPrintable(OpenToOthers(files).join(u'\n')));
    if (!m_account->isReady())
        QSKIP(
            qPrintable(QStringLiteral("rights checked; no other account to try them: ") + m_account->why()));
    QVERIFY2(m_account->readable(files).isEmpty(), qPrintable(m_account->readable(files).join(u'\n')));
}

void BackupPrivacyTest::killedBackupLeavesNoReadableCopy()
{
    QTemporaryDir dir;
    openToEveryone(dir.path()); // only the copy's own rights may keep others out
    const QString database = dir.filePath(QStringLiteral("数据库_Vantrel.db"));
    StoreFailure failure;
    QVERIFY2(CreateDatabaseIfMissing(database, &failure), qPrintable(StoreFaultText(failure)));
    QString error;
    QVERIFY2(addRecords(database, RecordCount, &error), qPrintable(error));
    const QString folder = dir.filePath(QStringLiteral("备份"));
    QVERIFY(QDir().mkpath(folder));
    openToEveryone(folder);
    const QString target = QDir(folder).filePath(BackupFileName(QDateTime(QDate(2026, 12, 13), QTime(9, 0))));
    const QString partial = PartialCopyName(target);

    QProcess copier;
    copier.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLatin1(CopyCommand), database, target});
    QVERIFY(copier.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(partial).size() == 0 && copier.state() == QProcess::Running && waited.elapsed() < WaitMs)
        QThread::usleep(200);
    const bool halfWay = copier.state() == QProcess::Running && QFileInfo(partial).size() > 0;
    copier.kill();
    copier.waitForFinished();
    if (!halfWay)
        QSKIP("the copy finished before it could be killed half-way");

    QVERIFY(QFileInfo::exists(partial));
    QVERIFY(!QFileInfo::exists(target));
    const QStringList left = EverythingBelow(folder); // the copy, and the journal SQLite may keep beside it
    QCOMPARE(OpenToOthers(left), QStringList());
    if (m_account->isReady()) {
        const QString control = dir.filePath(QStringLiteral("公开.txt"));
        QFile open(control);
        QVERIFY(open.open(QIODevice::WriteOnly));
        open.close();
        QVERIFY(QFile::setPermissions(control, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(m_account->canRead(control)); // the probe works
        QCOMPARE(m_account->readable(left), QStringList());
    }

    // The next start's backup removes what the killed one left.
    const BackupOutcome outcome =
        TakeDailyBackup(database, folder, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    QCOMPARE(outcome.kind, BackupOutcome::Done);
    QCOMPARE(QDir(folder).entryList({u'*' + PartialCopySuffix + u'*'}, QDir::Files | QDir::Hidden),
             QStringList());
    QCOMPARE(ListBackups(folder).size(), 1);
}

// Run with CopyCommand, the program copies a database as a backup does, to be killed half-way.
int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], CopyCommand) == 0) {
        QCoreApplication app(argc, argv);
        QString error;
        return MakeBackupCopy(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &error) ? 0
                                                                                                        : 1;
    }
    QApplication app(argc, argv);
    BackupPrivacyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BackupPrivacyTest.moc"
