#include "admin/LoginWindow.h"
#include "app/GlobalState.h"
#include "backup/BackupFolder.h"
#include "backup/BackupMenu.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
#include "backup/RestoreWindow.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "store/BackupCopy.h"
#include "store/CheckedStamp.h"
#include "support/BookObserver.h"
#include "support/DamagedFile.h"
#include "support/TestApp.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using test::TestApp;

namespace
{

constexpr int WaitMs = 20000;

QString backupFolder(const TestApp& app)
{
    return BackupFolderOf(app.dataFolder());
}

QStringList backupTimes(const TestApp& app)
{
    QStringList times;
    for (const BackupEntry& backup : ListBackups(backupFolder(app)))
        times.append(backup.taken.toString(Qt::ISODate));
    return times;
}

bool waitForBackups(TestApp& app)
{
    return app.window().backupWorker().waitUntilIdle(WaitMs);
}

void addDay(TestApp& app, const QString& name, const QString& dateKey)
{
    app.exec("insert into who (myname, mydate, myinfo, mytime) values (?, ?, '2', ?)",
             {name, dateKey, QString(dateKey).replace('/', '-') + " 00:00:00"});
}

void trigger(TestApp& app, const char* action)
{
    UnlockMainWindow(app.window()); // the menu items wait for the login
    QAction* found = app.window().menuBar()->findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY(found);
    found->trigger();
}

QString lastMessage(const TestApp& app)
{
    return app.messageBox.shown.isEmpty() ? QString() : app.messageBox.shown.last().text;
}

} // namespace

// Daily and manual backups, the damaged-file path and restore, on the running program.
class BackupTest : public QObject
{
    Q_OBJECT
private slots:
    // The day's first start backs up once; later starts that day do not; the next day does.
    void dailyBackupAtTheDaysFirstStart()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        QCOMPARE(backupTimes(app), QStringList{"2015-03-11T09:30:00"});

        app.clock.current = app.clock.current.addSecs(3600);
        QVERIFY(app.restart());
        QVERIFY(waitForBackups(app));
        QCOMPARE(backupTimes(app).size(), 1);

        app.clock.setDate(QDate(2015, 3, 12));
        QVERIFY(app.restart());
        QVERIFY(waitForBackups(app));
        QCOMPARE(backupTimes(app), (QStringList{"2015-03-12T10:30:00", "2015-03-11T09:30:00"}));
        QVERIFY(app.messageBox.shown.isEmpty());
    }

    void backupNowCopiesEveryRecord()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        for (int day = 1; day <= 20; ++day)
            addDay(app, "小张", QStringLiteral("2015/03/%1").arg(day, 2, 10, QChar('0')));

        trigger(app, "actionBackupNow");
        const QList<BackupEntry> backups = ListBackups(backupFolder(app));
        QCOMPARE(backups.size(), 2); // the daily one and this one, taken in the same second
        const QString name = QFileInfo(backups.first().path).fileName();
        QCOMPARE(name, BackupFileName(app.clock.current, 2));
        QVERIFY2(lastMessage(app).startsWith("备份完成：" + name), qPrintable(lastMessage(app)));
        QString error;
        QVERIFY2(QuickCheck(backups.first().path, &error), qPrintable(error));
        QCOMPARE(CountRecords(backups.first().path, &error), qint64(20));
        QCOMPARE(CountRecords(backups.last().path, &error), qint64(0));
    }

    // A backup that cannot be written says why and leaves no partial file.
    void backupNowFailureIsReported()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        QVERIFY(QDir(backupFolder(app)).removeRecursively());
        QFile blocker(QDir(backupFolder(app)).absolutePath()); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        trigger(app, "actionBackupNow");
        QVERIFY2(lastMessage(app).startsWith("备份失败，当前数据未受影响"), qPrintable(lastMessage(app)));
        QVERIFY(QFileInfo(QDir(backupFolder(app)).absolutePath()).isFile());
        QCOMPARE(app.query("select count(*) from who"), QStringList{"0"});
    }

    // A damaged file found by the day's check is set aside, never copied over the backups, and
    // the newest good backup is offered; declining ends the program and leaves every file.
    void damagedFileIsSetAsideAndAGoodBackupOffered_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("nextDay");
        QTest::newRow("restore") << true << true;
        QTest::newRow("decline") << false << true;
        // Every run checks the file before writing, not only the day's first.
        QTest::newRow("restore, a later start the same day") << true << false;
    }
    void damagedFileIsSetAsideAndAGoodBackupOffered()
    {
        QFETCH(bool, accept);
        QFETCH(bool, nextDay);
        TestApp app;
        QVERIFY(app.start());
        for (int day = 1; day <= 300; ++day)
            addDay(app, "小张", QDate(2014, 1, 1).addDays(day).toString("yyyy/MM/dd"));
        trigger(app, "actionBackupNow"); // 300 records
        const QStringList good = backupTimes(app);
        app.stop();

        const QString database = app.databasePath();
        QString error;
        QVERIFY2(test::DamageDatabaseFile(database, &error), qPrintable(error));
        const QByteArray damaged = [&] {
            QFile file(database);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        if (nextDay)
            app.clock.setDate(QDate(2015, 3, 12));
        else
            app.clock.current = app.clock.current.addSecs(600);
        app.messageBox.shown.clear();
        app.messageBox.setNextAnswer(accept ? platform::Answer::Yes : platform::Answer::No);
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));

        QCOMPARE(backupTimes(app), good); // nothing copied from the damaged file
        const QString aside = QFileInfo(database).dir().filePath(DamagedFileName(app.clock.current));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        QVERIFY(app.messageBox.shown.size() >= 1);
        const QString offer = app.messageBox.shown.first().text;
        QVERIFY2(offer.contains(aside) && offer.contains("300 条记录"), qPrintable(offer));
        if (accept) {
            QVERIFY(app.window().isVisible());
            QCOMPARE(app.query("select count(*) from who"), QStringList{"300"});
            QVERIFY(lastMessage(app).startsWith("已从 2015-03-11 09:30:00 的备份恢复"));
        } else {
            QVERIFY(!app.window().isVisible());
            QVERIFY(!QFileInfo::exists(database));
        }
    }

    // A file that cannot even be opened (cut short, or no database at all) is not simply refused
    // when a good backup exists: the backup is offered; on yes the file is set aside and the run
    // goes on with the backup, on no (or with no backup) start-up stops and the file stays as it is.
    void unusableFileAtStartOffersTheBackup_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("withBackup");
        QTest::addColumn<bool>("accept");
        QTest::newRow("cut short, restore") << "cut short" << true << true;
        QTest::newRow("not a database, restore") << "not a database" << true << true;
        QTest::newRow("cut short, decline") << "cut short" << true << false;
        QTest::newRow("cut short, no backup") << "cut short" << false << true;
    }
    void unusableFileAtStartOffersTheBackup()
    {
        QFETCH(QString, damage);
        QFETCH(bool, withBackup);
        QFETCH(bool, accept);
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        for (int day = 1; day <= 300; ++day)
            addDay(app, "小张", QDate(2014, 1, 1).addDays(day).toString("yyyy/MM/dd"));
        trigger(app, "actionBackupNow");
        app.stop();
        if (!withBackup)
            QVERIFY(QDir(backupFolder(app)).removeRecursively());

        const QString database = app.databasePath();
        QFile file(database);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (damage == "cut short")
            QVERIFY(file.resize(file.size() / 2));
        else
            QVERIFY(file.write(QByteArray(4096, 'x')) == 4096);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray unusable = file.readAll();
        file.close();

        app.clock.current = app.clock.current.addSecs(600);
        app.messageBox.shown.clear();
        app.messageBox.setNextAnswer(accept ? platform::Answer::Yes : platform::Answer::No);
        QString error;
        const bool started = app.start(&error);
        const QString aside = QFileInfo(database).dir().filePath(DamagedFileName(app.clock.current));
        if (withBackup && accept) {
            QVERIFY2(started, qPrintable(error));
            QVERIFY(waitForBackups(app));
            QVERIFY(app.messageBox.shown.first().text.contains("300 条记录"));
            QCOMPARE(app.query("select count(*) from who"), QStringList{"300"});
            QFile kept(aside);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), unusable);
            return;
        }
        QVERIFY(!started);
        QCOMPARE(app.messageBox.shown.size(), withBackup ? 1 : 0);
        QVERIFY2(error.contains("文件保持原样"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(aside));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), unusable);
    }

    // A database named through a symbolic link is restored into the file the link names: the link
    // stays a link.
    void restoreThroughALinkKeepsTheLink()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        const QString real = app.databasePath();
        const QString link = QDir(app.root()).filePath(QStringLiteral("link.db"));
        app.stop();
        QVERIFY(QFile::link(real, link));
        StartupPaths paths = app.paths();
        paths.databaseFile = link;
        app.setPaths(paths);
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        QCOMPARE(app.databasePath(), link);
        addDay(app, "小张", "2015/03/02");
        trigger(app, "actionBackupNow");
        addDay(app, "小张", "2015/03/03");

        trigger(app, "actionRestore");
        auto* restore = app.window().findChild<RestoreWindow*>();
        QVERIFY(restore);
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QVERIFY2(restore->restoreRow(0), qPrintable(lastMessage(app)));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
        app.stop();
        QString error;
        QCOMPARE(CountRecords(real, &error), qint64(1));
    }

    // The copies the schema upgrade keeps are listed with the backups and let go by the same
    // rule, but the newest of them always stays.
    void copiesBeforeAnUpgradeAreListedAndPruned()
    {
        QTemporaryDir folder;
        const QDate today(2026, 12, 13);
        const auto make = [&](const QString& name) {
            QFile file(QDir(folder.path()).filePath(name));
            return file.open(QIODevice::WriteOnly);
        };
        for (int day = 0; day < KeptRecentBackups; ++day)
            QVERIFY(make(BackupFileName(QDateTime(today.addDays(-day), QTime(9, 0)))));
        QVERIFY(make(QStringLiteral("数据库_Vantrel_20200105_093000_v1.db")));
        QVERIFY(make(QStringLiteral("数据库_Vantrel_20210105_093000_v3.db")));
        QVERIFY(make(QStringLiteral("数据库_Vantrel_20210105_093000_v3.db.part")));
        const QVector<BackupEntry> listed = ListBackups(folder.path());
        QCOMPARE(listed.size(), KeptRecentBackups + 2);
        QVERIFY(listed.last().preUpgrade && !listed.first().preUpgrade);

        QString error;
        QVERIFY2(PruneBackups(folder.path(), today, &error), qPrintable(error));
        const QVector<BackupEntry> kept = ListBackups(folder.path());
        QCOMPARE(kept.size(), KeptRecentBackups + 1);
        QCOMPARE(QFileInfo(kept.last().path).fileName(),
                 QStringLiteral("数据库_Vantrel_20210105_093000_v3.db"));
    }

    // A run whose file passed its check leaves the closed file's stamp, so that the next start
    // need not check the whole file again; a change made between runs (a day stored by another
    // program) voids it, and that start checks the file again before it writes.
    void aCheckedRunLeavesItsFileStamped()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        app.stop();
        QVERIFY(IsUnchangedSinceCheck(app.dataFolder(), app.databasePath()));
        addDay(app, "小张", "2015/03/02");
        QVERIFY(!IsUnchangedSinceCheck(app.dataFolder(), app.databasePath()));
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        app.stop();
        QVERIFY(IsUnchangedSinceCheck(app.dataFolder(), app.databasePath()));
    }

    // Damage reported during use is confirmed by the check before anything is done.
    void damageReportedDuringUseIsChecked()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        ReportDatabaseDamage(app.window().bookTools());
        QVERIFY(waitForBackups(app));
        QVERIFY(app.messageBox.shown.isEmpty());
        QVERIFY(app.window().book()->isOpen());

        addDay(app, "小张", "2015/03/02");
        QString error;
        QVERIFY2(test::DamageDatabaseFile(app.databasePath(), &error), qPrintable(error));
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        ReportDatabaseDamage(app.window().bookTools());
        QVERIFY(waitForBackups(app));
        QCOMPARE(backupTimes(app).size(), 1);
        QVERIFY(QFileInfo::exists(
            QFileInfo(app.databasePath()).dir().filePath(DamagedFileName(app.clock.current))));
        QCOMPARE(app.query("select count(*) from who"), QStringList{"0"}); // the day's backup
        QVERIFY(app.window().book()->isOpen());
    }

    // Restore lists the backups, backs up the current state, replaces the file and reloads.
    void restoreReplacesTheDatabaseAfterBackingUpTheCurrentState()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        app.exec("update namess set namelists = ?", {"小张\r\n小李\r\n"});
        addDay(app, "小张", "2015/03/02");
        app.clock.current = app.clock.current.addSecs(60);
        trigger(app, "actionBackupNow"); // the roster of two and one record

        app.exec("update namess set namelists = ?", {"小王\r\n"});
        addDay(app, "小王", "2015/03/03");
        addDay(app, "小王", "2015/03/04");
        app.clock.current = app.clock.current.addSecs(60);
        trigger(app, "actionRestore");
        auto* restore = app.window().findChild<RestoreWindow*>();
        QVERIFY(restore && restore->isVisible());
        QSignalSpy counted(restore, &RestoreWindow::recordsCounted);
        QVERIFY(counted.wait(WaitMs));
        QTableWidget* table = restore->table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, RestoreWindow::TimeColumn)->text(), QStringLiteral("2015-03-11 09:31:00"));
        QCOMPARE(table->item(0, RestoreWindow::RecordsColumn)->text(), QStringLiteral("1"));
        QCOMPARE(table->item(1, RestoreWindow::RecordsColumn)->text(), QStringLiteral("0"));
        QVERIFY(table->item(0, RestoreWindow::SizeColumn)->text().endsWith(" KB"));

        app.messageBox.setNextAnswer(platform::Answer::No);
        QVERIFY(!restore->restoreRow(0));
        QCOMPARE(app.query("select count(*) from who"), QStringList{"3"});

        // Something that knows the book only by its signals follows the restore, as every window does.
        test::BookObserver observer(*app.window().book(), QDate(2015, 3, 2));
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::mouseClick(restore->restoreButton(), Qt::LeftButton);
        QCOMPARE(app.query("select myname from who"), QStringList{"小张"});
        QCOMPARE(observer.heard, (QStringList{"closing", "switched", "reloaded"}));
        QCOMPARE(observer.roster, (QStringList{"小张", "小李"}));
        QCOMPARE(observer.days, QStringList{"小张 2"});
        QCOMPARE(test::ItemTexts(app.window().employeeList()), (QStringList{"小张", "小李"}));
        QVERIFY(lastMessage(app).contains("恢复前的数据已备份为"));
        QTRY_VERIFY(!app.window().findChild<RestoreWindow*>());

        const QVector<BackupEntry> backups = ListBackups(backupFolder(app));
        QCOMPARE(backups.size(), 3);
        QString error;
        QCOMPARE(CountRecords(backups.first().path, &error), qint64(3)); // the state before the restore
        QVERIFY(app.window().book()->isOpen());
        addDay(app, "小张", "2015/03/05"); // the program goes on writing to the restored file
        QCOMPARE(app.query("select count(*) from who"), QStringList{"2"});
    }

    // The backup of the current state lets no old backup go: the chosen one, the oldest of a
    // full folder, must still be there to be copied.
    void restoreKeepsTheChosenBackupUntilCopied()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(waitForBackups(app));
        const QDate oldest(2015, 2, 9);
        addDay(app, "旧记录", "2015/02/09");
        QString error;
        for (QDate day = oldest; day < app.clock.current.date(); day = day.addDays(1)) {
            const QString path =
                QDir(backupFolder(app)).filePath(BackupFileName(QDateTime(day, QTime(9, 0))));
            QVERIFY2(MakeBackupCopy(app.databasePath(), path, &error), qPrintable(error));
            app.exec("delete from who");
        }
        QCOMPARE(backupTimes(app).size(), KeptRecentBackups + 1);

        trigger(app, "actionRestore");
        auto* restore = app.window().findChild<RestoreWindow*>();
        QVERIFY(restore);
        const int last = restore->table()->rowCount() - 1;
        QCOMPARE(restore->backups().at(last).taken.date(), oldest);
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QVERIFY2(restore->restoreRow(last), qPrintable(lastMessage(app)));
        QCOMPARE(app.query("select myname from who"), QStringList{"旧记录"});
    }

    void menuBarHoldsItsMenusAboveTheControls()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& w = app.window();
        const QList<std::pair<const char*, QStringList>> menus = {
            {"menuFile",
             {"actionExport", "actionImportPunches", "actionUndo", "actionRedo", "actionBackupNow",
              "actionRestore", "actionConnectServer", "actionUseLocalFile", "", "actionMigrateToServer",
              "actionExportToFile", "", "actionQuit"}},
            {"menuView", {"actionTeamSheet", "actionLeaveBalance", "actionHistory"}},
            {"menuSettings",
             {"actionLegend", "actionHolidays", "actionPunchRules", "actionLeaveRules", "actionPayPeriod",
              "actionAccounts"}},
            {"menuHelp", {"actionHelp", "actionAbout"}},
        };
        for (const auto& [name, actions] : menus) {
            QMenu* menu = w.menu(QString::fromLatin1(name));
            QVERIFY2(menu, name);
            QStringList names;
            for (QAction* action : menu->actions())
                names.append(action->objectName());
            QCOMPARE(names, actions);
        }
        QVERIFY(!w.menu("menuEdit"));
        QVERIFY(w.menuBar()->geometry().bottom() < w.content()->y());
        QCOMPARE(w.content()->childAt(QPoint(481 + 60, 302 + 13)), w.closeButton());

        trigger(app, "actionHelp"); // the program's own help window, no browser needed
        QVERIFY(app.shell.opened.isEmpty());
        QVERIFY(w.findChild<HelpWindow*>() && w.findChild<HelpWindow*>()->isVisible());
        trigger(app, "actionAbout");
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("关于"));
        QVERIFY(lastMessage(app).startsWith("Vantrel v9.8"));
        trigger(app, "actionQuit");
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(BackupTest)
#include "BackupTest.moc"
