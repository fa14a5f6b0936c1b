/*
 * Installs the built project once with cmake --install into a temporary prefix, then checks that
 * tree from several sides. It checks that every launcher, icon, metadata and help file sits in
 * place. Each icon must have its nominal size and an alpha channel, and the desktop entry and
 * metainfo must pass their validators. The installed program is run to see that it reaches its
 * windows module. Finally cpack packs the same prefix into a Debian package, whose file list,
 * dependencies and description are read back with dpkg-deb. All slots share the prefix that
 * initTestCase fills.
 */
#include "app/ProgramIcon.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The build directory and the cmake program come from compile definitions; the install and package
// steps both work from them.
const QString BuildDir = QStringLiteral(VANTREL_TEST_BUILD_DIR);
const QString CMake = QStringLiteral(VANTREL_TEST_CMAKE);
const QString AppId = vantrel::DesktopFileName;
const QList<int> IconSizes{16, 24, 32, 48, 64, 128, 256};

// exitCode stays -1 when the program times out or does not exit normally.
struct Run {
    int exitCode = -1;
    QString output;
};

// Stdout and stderr are merged into output. The wait is capped at 120 seconds, after which the run
// counts as failed with a note in place of the output.
Run run(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("%1 did not finish").arg(program)};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Empty when the program is not found on PATH.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// The files a launcher, icons, metadata and help page put under a prefix, relative to it.
QStringList desktopFiles()
{
    QStringList files{QStringLiteral("bin/vantrel"),
                      QStringLiteral("share/applications/%1.desktop").arg(AppId),
                      QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId),
                      QStringLiteral("share/doc/vantrel/help.html")};
    for (const int size : IconSizes)
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
#ifdef VANTREL_TEST_WINDOWS_MODULE
    // The two module files join the list only when the build defines them.
    files << QStringLiteral(VANTREL_TEST_WINDOWS_MODULE) << QStringLiteral(VANTREL_TEST_DRAWING_MODULE);
#endif
    return files;
}

} // namespace

class InstallTreeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs before every test slot, and all of them read this prefix; a failure here stops the
        // rest.
        const Run install = run(CMake, {"--install", BuildDir, "--prefix", prefix.path()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void installPutsEveryFileInPlace()
    {
        for (const QString& file : desktopFiles())
            QVERIFY2(QFileInfo(prefix.filePath(file)).isFile(), qPrintable(file));
        QVERIFY(QFileInfo(prefix.filePath("bin/vantrel")).isExecutable());
        for (const int size : IconSizes) {
            const QImage icon(prefix.filePath(
                QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId)));
            QCOMPARE(icon.size(), QSize(size, size));
            // Each icon must be exactly its nominal size and carry an alpha channel.
            QVERIFY(icon.hasAlphaChannel());
        }

        const QString desktopValidator = tool(QStringLiteral("desktop-file-validate"));
        const QString appstream = tool(QStringLiteral("appstreamcli"));
        QVERIFY2(!desktopValidator.isEmpty() && !appstream.isEmpty(),
                 "scripts/setup installs the validators");
        const Run desktop = run(
            desktopValidator, {prefix.filePath(QStringLiteral("share/applications/%1.desktop").arg(AppId))});
        // Any validator output, warnings included, fails the check, not only a non-zero exit.
        QVERIFY2(desktop.exitCode == 0 && desktop.output.trimmed().isEmpty(), qPrintable(desktop.output));
        const Run metainfo =
            run(appstream, {"validate", "--no-net", "--pedantic",
                            prefix.filePath(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId))});
        QVERIFY2(metainfo.exitCode == 0, qPrintable(metainfo.output));
    }

    // The installed program finds its windows module: an unknown option is refused by the window
    // path, which reads the options again once Qt has taken its own.
    void installedProgramLoadsItsWindows()
    {
        // (Qt's own -platform option sends the arguments down the window path.)
        const Run refused = run(prefix.filePath(QStringLiteral("bin/vantrel")),
                                {"-platform", "offscreen", "--no-such-option"});
        // Exit code 1 with the option named; any output that mentions 窗口模块 fails the check.
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(QStringLiteral("no-such-option")), qPrintable(refused.output));
        QVERIFY2(!refused.output.contains(QStringLiteral("窗口模块")), qPrintable(refused.output));
    }

    // Packages the install tree as scripts/package does (but without building the whole project
    // first, which cpack would otherwise do) and reads the package's file list back.
    void debianPackageHoldsTheInstallTree()
    {
        const QString cpack = tool(QStringLiteral("cpack"));
        const QString dpkgDeb = tool(QStringLiteral("dpkg-deb"));
        // Without either tool the packaging check is skipped rather than failed.
        if (cpack.isEmpty() || dpkgDeb.isEmpty())
            QSKIP("cpack or dpkg-deb is not available");
        QTemporaryDir output;
        // An empty CPACK_INSTALL_CMAKE_PROJECTS keeps cpack from installing the project itself,
        // and CPACK_INSTALLED_DIRECTORIES packs the prefix under usr, hence the ./usr/ paths
        // below.
        const Run package = run(cpack, {"--config", BuildDir + "/CPackConfig.cmake", "-B", output.path(),
                                        "-D", "CPACK_INSTALL_CMAKE_PROJECTS=", "-D",
                                        "CPACK_INSTALLED_DIRECTORIES=" + prefix.path() + ";usr"});
        QVERIFY2(package.exitCode == 0, qPrintable(package.output));
        const QStringList debs = QDir(output.path()).entryList({QStringLiteral("vantrel_*.deb")});
        // Exactly one package must match vantrel_*.deb.
        QCOMPARE(debs.size(), 1);
        const QString deb = output.filePath(debs.first());

        const Run contents = run(dpkgDeb, {"-c", deb});
        QCOMPARE(contents.exitCode, 0);
        // The trailing newline makes each path match as the end of a listing line, not as the
        // start of a longer path.
        for (const QString& file : desktopFiles())
            QVERIFY2(contents.output.contains(QStringLiteral("./usr/") + file + u'\n'), qPrintable(file));

        // Names ending in " (" must carry a version constraint; the others only need to be named.
        const Run depends = run(dpkgDeb, {"-f", deb, "Depends"});
        QCOMPARE(depends.exitCode, 0);
        // From the program's libraries (dpkg-shlibdeps) and the plugins, translations and libraries
        // loaded at run time.
        for (const char* needed : {"libqt6widgets6 (", "libqt6sql6 (", "libqt6sql6-sqlite", "libqt6sql6-psql",
                                   "libsodium23", "libc6 (", "qt6-translations-l10n", "libxlsxwriter4"})
            QVERIFY2(depends.output.contains(QLatin1String(needed)), qPrintable(depends.output));

        // The description in English and in Chinese, each paragraph kept whole.
        const Run description = run(dpkgDeb, {"-f", deb, "Description"});
        QCOMPARE(description.exitCode, 0);
        for (const char* part : {"Employee attendance records", "An office records", "员工考勤记录与统计",
                                 "PostgreSQL 服务器上"})
            QVERIFY2(description.output.contains(QString::fromUtf8(part)), qPrintable(description.output));
    }

private:
    // Lives as long as the test object, so the installed tree lasts across all slots and is
    // removed afterwards.
    QTemporaryDir prefix;
};

QTEST_GUILESS_MAIN(InstallTreeTest)
#include "InstallTreeTest.moc"
