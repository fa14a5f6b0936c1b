/*
 * Checks what the main window does at start-up and close: it creates the database with its initial
 * rows and owner-only permissions, opens it again without changing a byte, refuses files that are
 * not its database, and lays out the start screen. It also checks where the data folder, the
 * notice file and the database end up, including fallbacks when writes fail. Each test builds its
 * own TestApp. Several stop and start it again and compare the files on disk between the runs.
 */
#include "app/MainWindow.h"
#include "admin/WelcomePanel.h"
#include "app/GlobalState.h"
#include "app/Startup.h"
#include "backup/BackupWorker.h"
#include "platform/Gbk.h"
#include "store/AttendanceDb.h"
#include "support/FileChecks.h"
#include "support/TestApp.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The bytes of an SQLite database of another program: one table of its own.
QByteArray foreignDatabaseBytes()
{
    // The temporary directory and the file in it are removed when dir goes out of scope, which is
    // only after the bytes have been read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    {
        // A named connection keeps this database apart from any other. The inner scope destroys db
        // before removeDatabase, so Qt sees no copy of the connection still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    QFile file(path);
    // If the file cannot be read, the result is an empty array, the same content as the "empty"
    // row.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesTheDatabaseWithItsInitialRows()
    {
        TestApp app;
        QVERIFY(app.start());
        // With no earlier file in the run directory, the database is placed under dataHome in the
        // Quorvik folder.
        QCOMPARE(app.databasePath(), app.paths().dataHome + QStringLiteral("/Quorvik/数据库_Vantrel.db"));
        // Masking with every group and other read/write bit must give no bits, so only the owner
        // can read or write the file.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(QFileInfo(app.databasePath()).permissions() & others, QFileDevice::Permissions());

        QCOMPARE(app.query(QStringLiteral("select count(*) from who")), QStringList{"0"});
        QCOMPARE(app.query(QStringLiteral("select namelists from namess")), QStringList{"小张"});
        // The eight colorset rows in id order, each as its colour number in decimal, a space, and
        // its label.
        QCOMPARE(app.query(QStringLiteral("select colors || ' ' || biaoti from colorset order by id")),
                 (QStringList{"255 正常上班", "8454143 休假", "8421631 请假", "12632256 缺勤", "40704 代班",
                              "16746496 普通加班", "12615935 节日加班", "12582847 迟到"}));
        const QStringList password = app.query(QStringLiteral("select mypass from passset"));
        QCOMPARE(password.size(), 1);
        // A stored password that is not an argon2id hash fails here, plain text included.
        QVERIFY2(password.first().startsWith(QStringLiteral("$argon2id$")),
                 "the password is stored as a hash");
        QCOMPARE(app.query(QStringLiteral("select set1 || set2 || set3 from otherss")), QStringList{"111"});
        // Exactly one otherss row has a non-empty jieshao.
        QCOMPARE(app.query(QStringLiteral("select count(*) from otherss where jieshao <> ''")),
                 QStringList{"1"});
        // The schema version is kept in SQLite's user_version, and a new file carries the current
        // AttendanceSchemaVersion.
        QCOMPARE(app.query(QStringLiteral("pragma user_version")),
                 QStringList{QString::number(AttendanceSchemaVersion)});
    }

    // A background task still reading the file when the program closes (the file check, a backup)
    // ends before the book closes, so the book's connection is the last and the file's log goes.
    void closingDuringABackgroundReadLeavesNoLog()
    {
        TestApp app;
        QVERIFY(app.start());
        const QString path = app.databasePath();
        BackupWorker& worker = app.window().backupWorker();
        // Waiting for idle first lets the start-up work on the worker finish, so the task queued
        // below is the one running when the program stops.
        QVERIFY(worker.waitUntilIdle(20000));
        // reading is released once the reader's connection is open and its query has run. stopped
        // is released by the worker's stop hook, so the reader keeps its connection until the
        // program tells the worker to stop.
        QSemaphore reading;
        QSemaphore stopped;
        worker.onStop([&stopped] { stopped.release(); });
        worker.run([&] {
            const QString name = QStringLiteral("background-reader");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path);
                // Opened read-only, so the reader itself can write nothing to the file.
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
                QSqlQuery query(db);
                if (db.open() && query.exec(QStringLiteral("select count(*) from who")))
                    query.next();
                reading.release();
                stopped.acquire();
                // The query is finished and the connection closed before removeDatabase, inside
                // the scope that owns both.
                query.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        // Stopping only after the reader holds its connection makes app.stop() run in the middle
        // of the background read.
        QTRY_VERIFY_WITH_TIMEOUT(reading.available() > 0, 20000);
        app.stop();
        QVERIFY(QFileInfo::exists(path));
        // No -wal file beside the database means every connection was closed by the time the last
        // one let go.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    }

    void secondStartLeavesTheFileUntouched()
    {
        // Closing lets go of the database cleanly: no query or copy of the connection outlives it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
        TestApp app;
        QVERIFY(app.start());
        app.stop();
        // The hash is taken after the first run has closed the file, so the second start and stop
        // must leave it byte for byte the same.
        const QByteArray before = FileHash(app.databasePath());
        QVERIFY(app.start());
        app.stop();
        QCOMPARE(FileHash(app.databasePath()), before);
    }

    void aFileThatIsNotOurDatabaseIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("these are not the tables you are looking for\n");
        QTest::newRow("empty") << QByteArray();
        // Refused before anything about it is changed (its journal mode included).
        QTest::newRow("another program's database") << foreignDatabaseBytes();
    }
    void aFileThatIsNotOurDatabaseIsRefused()
    {
        QFETCH(QByteArray, content);
        TestApp app;
        // The file is put in the run directory under the database's own name before the start, so
        // the start finds it there instead of creating one.
        const QString path = app.paths().runDirectory + QStringLiteral("/数据库_Vantrel.db");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        QString error;
        QVERIFY(!app.start(&error));
        QVERIFY(!error.isEmpty());
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The refused file keeps its exact bytes; even the empty file stays empty.
        QCOMPARE(after.readAll(), content);
    }

    void startStateShowsTheWelcomePanelAndTwoButtons()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& w = app.window();
        QCOMPARE(w.windowTitle(), QStringLiteral("Vantrel v9.8"));
        // 638 x 384 with its frame, below the menu bar
        QCOMPARE(w.content()->geometry(), QRect(0, w.menuBar()->height(), 632, 353));
        QCOMPARE(w.size(), QSize(632, 353 + w.menuBar()->height()));
        QVERIFY(w.welcomePanel()->isVisible());
        QVERIFY(!w.employeeList()->isEnabled());
        QVERIFY(w.employeeList()->isVisible());

        QStringList visibleButtons;
        // Buttons are found by object name. The list of visible texts follows this order, so close
        // comes before login.
        for (const char* name : {"按钮1", "按钮2", "按钮3", "按钮4"}) {
            auto* button = app.find<QPushButton>(QString::fromUtf8(name));
            QVERIFY(button);
            if (button->isVisible())
                visibleButtons.append(button->text());
        }
        QCOMPARE(visibleButtons, (QStringList{"关闭(&E)", "登陆(&L)"}));
        QVERIFY(!w.rosterButton()->isEnabled());
        QVERIFY(!w.monthList()->isVisible());
        QVERIFY(!w.spinner()->isVisible());

        for (int c = 1; c <= 7; ++c)
            QVERIFY(app.find<QLabel>(QStringLiteral("透明标签%1").arg(c)));
        // Label 7 of the weekday row is Sunday.
        QCOMPARE(app.find<QLabel>(QStringLiteral("透明标签7"))->text(), QStringLiteral("星期日"));
        QCOMPARE(app.window().calendar().employee(), QString());
        QCOMPARE(app.window().calendar().pressedCell(), 0);
    }

    void dayCellsAreLaidOutInWeeks_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPoint>("position");
        // Cells sit 66 pixels apart across and 30 down, from (163, 92). Cell 7 is column 6: 163 +
        // 6*66 = 559. Cell 36 is row (36-1)/7 = 5: 92 + 5*30 = 242. Cell 38 is column 2: 163 +
        // 2*66 = 295.
        QTest::newRow("1") << 1 << QPoint(163, 92);
        QTest::newRow("7") << 7 << QPoint(559, 92);
        QTest::newRow("8") << 8 << QPoint(163, 122);
        QTest::newRow("36") << 36 << QPoint(163, 242);
        QTest::newRow("38") << 38 << QPoint(295, 242);
    }
    void dayCellsAreLaidOutInWeeks()
    {
        QFETCH(int, cell);
        QFETCH(QPoint, position);
        TestApp app;
        QVERIFY(app.start());
        DayCell* label = app.window().calendar().cell(cell);
        QVERIFY(label);
        QCOMPARE(label->pos(), position);
        QCOMPARE(label->size(), QSize(25, 24));
        QCOMPARE(label->property("tag").toString(), QString::number(cell));
        QCOMPARE(label->parentWidget(), app.window().content());
        // No cell exists past DayCellCount.
        QVERIFY(!app.window().calendar().cell(DayCellCount + 1));
        // Each legend label the window hands out is the label with object name 标签Q plus its
        // number.
        for (int n = 1; n <= LegendCount; ++n)
            QCOMPARE(static_cast<QLabel*>(app.window().legendLabel(n)),
                     app.find<QLabel>(QStringLiteral("标签Q%1").arg(n)));
    }

    void closingEndsTheRun()
    {
        TestApp app;
        QVERIFY(app.start());
        QTest::mouseClick(app.window().closeButton(), Qt::LeftButton);
        QVERIFY(!app.window().isVisible());
    }

    void dataFolderIsBesideTheNoticeFile()
    {
        TestApp app;
        QVERIFY(app.start());
        const QString base = app.paths().dataHome + QStringLiteral("/Quorvik/");
        QCOMPARE(app.dataFolder(), base + QStringLiteral("Vantrel/"));
        QVERIFY(QFileInfo(app.dataFolder()).isDir());
        QFile notice(base + QStringLiteral("用户注意.txt"));
        QVERIFY(notice.open(QIODevice::ReadOnly));
        const QByteArray bytes = notice.readAll();
        QCOMPARE(
            bytes,
            platform::toGbk(QStringLiteral(
                "本目录为数据保存目录,用户请勿手动修改或删除本目录下任何文件,以免相应的软件运行出错\r\n")));
        QVERIFY(bytes.endsWith("\r\n"));
    }

    // A later start leaves a correct notice alone and puts back one that was changed.
    void noticeIsWrittenOnlyWhenItDiffers_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed by hand") << true;
    }
    void noticeIsWrittenOnlyWhenItDiffers()
    {
        QFETCH(bool, changed);
        TestApp app;
        QVERIFY(app.start());
        const QString notice = app.paths().dataHome + QStringLiteral("/Quorvik/用户注意.txt");
        // After the first start the notice bytes equal the GBK form of NoticeText().
        const QByteArray expected = platform::toGbk(NoticeText());
        QCOMPARE(NoticeBytes(), expected);
        if (changed) {
            QFile file(notice);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("edited");
        }
        // Clearing the record of written files leaves only the writes made by the restart.
        app.files.written.clear();
        QVERIFY(app.restart());
        // The notice is rewritten only in the case where it was edited, and afterwards it holds
        // the expected bytes either way.
        QCOMPARE(app.files.written.contains(notice), changed);
        QFile file(notice);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    void dataFolderFallsBackWhenTheNoticeCannotBeWritten()
    {
        TestApp app;
        // Every write under dataHome fails, the notice included, so the data folder goes under
        // tempFolder.
        app.files.failingPrefixes << app.paths().dataHome;
        QVERIFY(app.start());
        QCOMPARE(app.dataFolder(), app.paths().tempFolder + QStringLiteral("/3d/Vantrel/"));
        QVERIFY(QFileInfo(app.dataFolder()).isDir());
    }

    void databaseGoesBesideTheNoticeWhenTheRunDirectoryIsNotWritable()
    {
        TestApp app;
        StartupPaths paths = app.paths();
        // With the run directory unwritable, the database goes to the same dataHome place a fresh
        // start uses.
        paths.runDirectory = UnwritableFolder(app.root());
        app.setPaths(paths);
        QVERIFY(app.start());
        QCOMPARE(app.databasePath(), app.paths().dataHome + QStringLiteral("/Quorvik/数据库_Vantrel.db"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
