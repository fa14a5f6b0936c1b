/*
 * Tests where start-up places the database and data files. Covers the program folder, the data
 * home, a private temp fallback and a file named on the command line. Each case is judged by
 * whether the run directory or data home is writable, what file already exists and whether the
 * Windows layout is in use. TestApp gives each test its own root and StartupPaths. Its
 * failingPrefixes make writes under a path fail, and setPaths must come before start(). Written
 * pictures and the report page must end up owner-only.
 */
#include "app/GlobalState.h"
#include "app/Startup.h"
#include "stats/ReportAssets.h"
#include "stats/ReportPage.h"
#include "store/AttendanceDb.h"
#include "support/FileChecks.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// None expects no database anywhere and a refused start; planting nowhere also uses it.
enum class Location { None, RunDirectory, UsualBase, TempFallback };

// Every group and other bit; ownerOnly requires all of them clear.
constexpr QFileDevice::Permissions GroupOrOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther | QFileDevice::ExeOther;

// Each folder ends in '/', so a file name can be appended directly; None gives an empty string.
QString folderOf(const StartupPaths& paths, Location place)
{
    switch (place) {
    case Location::RunDirectory:
        return paths.runDirectory + u'/';
    case Location::UsualBase:
        return paths.dataHome + QStringLiteral("/Quorvik/");
    case Location::TempFallback:
        return paths.tempFolder + QStringLiteral("/3d/");
    case Location::None:
        break;
    }
    return {};
}

bool writeFile(const QString& path, const QByteArray& bytes = "planted")
{
    // Missing parent folders are made first. The result is false on a short write; an empty byte
    // array writes 0 of 0 and succeeds, which is how empty files are planted.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool ownerOnly(const QString& path)
{
    return (QFileInfo(path).permissions() & GroupOrOthers) == QFileDevice::Permissions();
}

} // namespace

Q_DECLARE_METATYPE(Location)

class DataPlacesTest : public QObject
{
    Q_OBJECT
private slots:
    void databasePlace_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<Location>("existing");
        QTest::addColumn<bool>("dataHomeWritable");
        QTest::addColumn<bool>("runWritable");
        QTest::addColumn<Location>("expected");
        // Outside Windows the data home is preferred, on Windows the program folder. A database
        // that already exists is kept where it is, except one planted in temp, which is ignored.
        QTest::newRow("new: data home") << false << Location::None << true << true << Location::UsualBase;
        QTest::newRow("beside the program: kept")
            << false << Location::RunDirectory << true << true << Location::RunDirectory;
        QTest::newRow("in data home: kept")
            << false << Location::UsualBase << true << false << Location::UsualBase;
        QTest::newRow("data home unwritable: program folder")
            << false << Location::None << false << true << Location::RunDirectory;
        QTest::newRow("neither writable: refused")
            << false << Location::None << false << false << Location::None;
        QTest::newRow("planted in temp: ignored")
            << false << Location::TempFallback << false << true << Location::RunDirectory;
        QTest::newRow("planted in temp, nowhere else: refused")
            << false << Location::TempFallback << false << false << Location::None;
        QTest::newRow("windows new: program folder")
            << true << Location::None << true << true << Location::RunDirectory;
        QTest::newRow("windows program folder unwritable: base")
            << true << Location::None << true << false << Location::UsualBase;
    }
    void databasePlace()
    {
        QFETCH(bool, windows);
        QFETCH(Location, existing);
        QFETCH(bool, dataHomeWritable);
        QFETCH(bool, runWritable);
        QFETCH(Location, expected);
        TestApp app;
        StartupPaths paths = app.paths();
        paths.windowsPlaces = windows;
        // The run directory is made unwritable by replacing it, the data home by failing writes
        // under it.
        if (!runWritable)
            paths.runDirectory = UnwritableFolder(app.root());
        if (!dataHomeWritable)
            app.files.failingPrefixes << paths.dataHome;
        if (existing != Location::None) {
            // The planted database is an empty file.
            QVERIFY(writeFile(folderOf(paths, existing) + AttendanceDbFileName(), {}));
        }
        app.setPaths(paths);

        QString error;
        const bool started = app.start(&error);
        if (expected == Location::None) {
            QVERIFY(!started);
            // The refusal names the run directory in native form, creates nothing in the data
            // home, and leaves a planted temp file at size 0.
            QVERIFY2(error.contains(QDir::toNativeSeparators(paths.runDirectory)), qPrintable(error));
            QVERIFY(!QFileInfo::exists(folderOf(paths, Location::UsualBase) + AttendanceDbFileName()));
            QCOMPARE(QFileInfo(folderOf(paths, Location::TempFallback) + AttendanceDbFileName()).size(), 0);
        } else {
            // A planted empty file is no database: start-up refuses it, in the place it was chosen.
            QCOMPARE(QFileInfo(app.databasePath()).absolutePath() + u'/', folderOf(paths, expected));
            // A start succeeds only when a new database was created; an empty planted file in the
            // chosen place is refused.
            QCOMPARE(started, existing == Location::None || existing == Location::TempFallback);
        }
    }

    void fallbackFolderIsPrivate_data()
    {
        QTest::addColumn<QString>("before"); // what is at <temp>/3d before the start
        QTest::addColumn<bool>("accepted");
        QTest::newRow("nothing: created") << "" << true;
        QTest::newRow("ours, open to all: narrowed") << "ours" << true;
        QTest::newRow("another user's: refused") << "theirs" << false;
        QTest::newRow("symbolic link: refused") << "link" << false;
    }
    void fallbackFolderIsPrivate()
    {
        QFETCH(QString, before);
        QFETCH(bool, accepted);
        TestApp app;
        // With the data home failing, LocateData falls back to the temp folder.
        app.files.failingPrefixes << app.paths().dataHome;
        const QString fallback = app.paths().tempFolder + QStringLiteral("/3d");
        if (before == QStringLiteral("link")) {
            QDir().mkpath(app.root() + QStringLiteral("/elsewhere"));
            QVERIFY(QFile::link(app.root() + QStringLiteral("/elsewhere"), fallback));
        } else if (!before.isEmpty()) {
            QVERIFY(QDir().mkpath(fallback));
            // Sets a mode that opens the folder beyond its owner, as the row names say.
            QVERIFY(QFile::setPermissions(fallback, QFileDevice::Permissions(0x7755)));
            if (before == QStringLiteral("theirs") &&
                ::chown(QFile::encodeName(fallback).constData(), 65534, 65534) != 0)
                QSKIP("only root can give a folder to another user");
        }

        DataPlaces places;
        QString error;
        // LocateData alone is checked, without starting the app.
        QCOMPARE(LocateData(app.paths(), &places, &error), accepted);
        if (!accepted) {
            QVERIFY(!error.isEmpty());
            QVERIFY(places.dataFolder.isEmpty());
            return;
        }
        QCOMPARE(places.dataFolder, fallback + QStringLiteral("/Vantrel/"));
        QVERIFY(QFileInfo(places.dataFolder).isDir());
        // An accepted folder is narrowed to its owner but keeps owner execute, so it can still be
        // entered.
        QVERIFY(ownerOnly(fallback));
        QCOMPARE(QFileInfo(fallback).permissions() & QFileDevice::ExeOwner, QFileDevice::ExeOwner);
    }

    void picturesAndReportPageAreOwnerOnly()
    {
        TestApp app;
        // Files that earlier versions wrote readable by all are narrowed when written again.
        const QString dataFolder = app.paths().dataHome + QStringLiteral("/Quorvik/Vantrel/");
        for (const QString& name : {ReportFileName, QStringLiteral("pic1.gif")}) {
            QVERIFY(writeFile(dataFolder + name));
            // The planted files start open to others; rewriting must narrow them.
            QVERIFY(QFile::setPermissions(dataFolder + name, QFileDevice::Permissions(0x6644)));
        }
        QVERIFY(app.start());
        QString error;
        QVERIFY2(WriteReportAssets(app.dataFolder(), &error), qPrintable(error));
        QVERIFY2(WriteReportPage(app.dataFolder(), QStringLiteral("<html>张三</html>"), &error),
                 qPrintable(error));

        const QStringList files = QDir(app.dataFolder()).entryList({"*.bmp", "*.gif", "*.htm"}, QDir::Files);
        // The expected count is nine files plus one per report asset plus the report page; every
        // one must be owner-only.
        QCOMPARE(files.size(), 9 + ReportAssetNames().size() + 1);
        for (const QString& name : files)
            QVERIFY2(ownerOnly(app.dataFolder() + name), qPrintable(name));
    }

    void databaseNamedOnTheCommandLine_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("missing") << QByteArray() << "文件不存在";
        QTest::newRow("foreign") << QByteArray("not a database\n") << "不是本程序的数据库";
    }
    void databaseNamedOnTheCommandLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expectedError);
        TestApp app;
        StartupPaths paths = app.paths();
        // The named file lies outside every usual place.
        paths.databaseFile = app.root() + QStringLiteral("/elsewhere/考勤.db");
        if (!content.isEmpty())
            QVERIFY(writeFile(paths.databaseFile, content));
        app.setPaths(paths);

        // As the program does: a missing file is found while locating, a foreign one when opening.
        DataPlaces places;
        QString error;
        // A missing file fails in LocateData; an existing foreign one passes it and fails when the
        // app opens it.
        if (LocateData(paths, &places, &error))
            QVERIFY(!app.start(&error));
        QVERIFY2(error.contains(expectedError), qPrintable(error));
        // The failure text names the file in native separators.
        const QString message = StartupFailureText(places.databasePath, error);
        QVERIFY2(message.contains(QDir::toNativeSeparators(paths.databaseFile)), qPrintable(message));
        // A failed start neither creates nor deletes the named file, and creates nothing in the
        // data home.
        QCOMPARE(QFileInfo::exists(paths.databaseFile), !content.isEmpty());
        QVERIFY(
            !QFileInfo::exists(app.paths().dataHome + QStringLiteral("/Quorvik/") + AttendanceDbFileName()));
    }

    void aGoodDatabaseNamedOnTheCommandLineIsOpened()
    {
        TestApp first;
        QVERIFY(first.start());
        const QString made = first.databasePath();
        // The first app is stopped so its database can be opened by the second.
        first.stop();

        TestApp app;
        StartupPaths paths = app.paths();
        paths.databaseFile = made;
        app.setPaths(paths);
        QVERIFY(app.start());
        QCOMPARE(app.databasePath(), made);
        // The row the first start wrote is read back, showing that this exact file was opened.
        QCOMPARE(app.query(QStringLiteral("select namelists from namess")), QStringList{"小张"});
    }
};

// QTEST_MAIN creates the application object the test run needs.
QTEST_MAIN(DataPlacesTest)
#include "DataPlacesTest.moc"
