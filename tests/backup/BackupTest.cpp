#include "admin/LoginWindow.h"
#include "app/GlobalState.h"
#include "backup/BackupFolder.h"
#include "backup/BackupMenu.h"
#include "backup/BackupNames.h"
#include "backup/BackupWorker.h"
#include "backup/RestoreWindow.h"
#include "model/AttendanceBook.h"
#include "store/BackupCopy.h"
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
        QTest::newRow("restore") << true;
        QTest::newRow("decline") << false;
    }
    void damagedFileIsSetAsideAndAGoodBackupOffered()
    {
        QFETCH(bool, accept);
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
        app.clock.setDate(QDate(2015, 3, 12));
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
             {"actionExport", "actionBackupNow", "actionRestore", "actionConnectServer", "actionUseLocalFile",
              "", "actionMigrateToServer", "actionExportToFile", "", "actionQuit"}},
            {"menuView", {"actionTeamSheet"}},
            {"menuSettings", {"actionHolidays"}},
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

        trigger(app, "actionHelp");
        QCOMPARE(app.shell.opened.size(), 1);
        QVERIFY(app.shell.opened.first().toLocalFile().endsWith("help.html"));
        trigger(app, "actionAbout");
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("关于"));
        QVERIFY(lastMessage(app).startsWith("Vantrel v9.8"));
        trigger(app, "actionQuit");
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(BackupTest)
#include "BackupTest.moc"
