// `vantrel export`, run as a child process without a display: a written file and its one-line
// summary, and for every kind of mistake a non-zero exit, a message and no file.

#include "roster/EmployeeList.h"
#include "support/ExportReader.h"
#include "support/FileChecks.h"
#include "support/OtherAccount.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Same shape as for the employees command: exitCode stays -1 and both texts stay empty when the
// run times out.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// When loaderDebug is given it becomes LD_DEBUG, so the GNU loader writes its report to standard
// error alongside the program's own messages. The display variables are removed in every case.
Run runExport(const QStringList& arguments, const QString& loaderDebug = QString())
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!loaderDebug.isEmpty())
        environment.insert(QStringLiteral("LD_DEBUG"), loaderDebug);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VANTREL_PROGRAM), QStringList{QStringLiteral("export")} + arguments);
    if (!program.waitForFinished(60000))
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

} // namespace

class ExportCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportsTheMonth();
    void oneEmployeeOverARange();
    void helpIsPrintedInChinese();
    void mistakesLeaveNoFile_data();
    void mistakesLeaveNoFile();
    void refusesToDestroy_data();
    void refusesToDestroy();
    void fullDiskLeavesNoFile_data();
    void fullDiskLeavesNoFile();
    void loadsOnlyWhatTheFormatNeeds_data();
    void loadsOnlyWhatTheFormatNeeds();

private:
    // Set up once in initTestCase and shared by every test function, so no test should change the
    // records.
    TestDatabase m_db;
    QTemporaryDir m_dir;
};

void ExportCommandTest::initTestCase()
{
    QVERIFY2(m_db.isReady(), qPrintable(m_db.error()));
    QString error;
    // Two names separated by a CRLF line end, then one record for each of them on neighbouring
    // days in March 2015.
    QVERIFY(StoreRoster(m_db.records(), QStringLiteral("甲\r\n乙"), &error));
    QVERIFY(m_db.addRecord(QStringLiteral("甲"), QStringLiteral("2015/03/02"), QStringLiteral("2")));
    QVERIFY(m_db.addRecord(QStringLiteral("乙"), QStringLiteral("2015/03/03"), QStringLiteral("3"),
                           QStringLiteral("病")));
}

void ExportCommandTest::exportsTheMonth()
{
    const QString output = m_dir.filePath(QStringLiteral("三月.csv"));
    // A whole month in CSV. The summary must be exactly one line, and reading the file back checks
    // a header cell and 乙's value by fixed row and column, so a change to the export layout moves
    // these indexes.
    const Run run =
        runExport({"--format", "csv", "--month", "2015-03", "--database", m_db.path(), "--output", output});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.count(u'\n'), 1);
    QVERIFY2(run.out.contains(QStringLiteral("2 名员工")), qPrintable(run.out));
    QString error;
    const QJsonArray rows = ReadCsvBack(output, &error).object().value("rows").toArray();
    QVERIFY2(!rows.isEmpty(), qPrintable(error));
    QCOMPARE(rows.at(1).toArray().at(0).toString(), QStringLiteral("员工"));
    QCOMPARE(rows.at(3).toArray().at(5).toString(), QStringLiteral("1")); // 乙's 缺勤
}

void ExportCommandTest::oneEmployeeOverARange()
{
    const QString output = m_dir.filePath(QStringLiteral("乙.xlsx"));
    // A date range limited to one employee must count one employee and one detail line. The
    // workbook's sheet names are read through openpyxl in a Python helper, and the first must be
    // titled after 乙.
    const Run run = runExport({"--format", "xlsx", "--from", "2015-03-01", "--to", "2015-03-03", "--employee",
                               "乙", "--database", m_db.path(), "--output", output});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("1 名员工、1 条明细")), qPrintable(run.out));
    QVERIFY(QFile::exists(output));
    QString error;
    const QJsonDocument sheets = RunPythonReader(
        QStringLiteral(
            "import json, sys, openpyxl\nprint(json.dumps(openpyxl.load_workbook(sys.argv[1]).sheetnames))"),
        {output}, &error);
    QCOMPARE(sheets.array().at(0).toString(), QStringLiteral("乙汇总")); // titled after the one exported

    // The PDF needs fonts but no display either.
    const QString pdf = m_dir.filePath(QStringLiteral("乙.pdf"));
    // A PDF for the whole month, run with the display variables removed, must still succeed and
    // start with the PDF signature.
    QCOMPARE(runExport({"--format", "pdf", "--month", "2015-03", "--database", m_db.path(), "--output", pdf})
                 .exitCode,
             0);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
}

void ExportCommandTest::helpIsPrintedInChinese()
{
    // Both spellings must exit with 0, print only to standard output, and show the usage line and
    // the main options.
    for (const char* help : {"--help", "-h"}) {
        const Run run = runExport({QString::fromLatin1(help)});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        for (const char* part :
             {"用法：vantrel export", "--format <格式>", "--output <文件>", "--month <YYYY-MM>"})
            QVERIFY2(run.out.contains(QString::fromUtf8(part)), qPrintable(run.out));
    }
}

void ExportCommandTest::mistakesLeaveNoFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The expected texts are substrings of standard error. --database and --output are appended in
    // the test unless a row sets them itself.
    QTest::newRow("unknown format") << QStringList{"--format", "doc", "--month", "2015-03"}
                                    << "xlsx、csv 或 pdf";
    QTest::newRow("no period") << QStringList{"--format", "csv"} << "--from";
    QTest::newRow("bad date") << QStringList{"--format", "csv", "--from", "2015-02-30", "--to", "2015-03-01"}
                              << "开始日期无效";
    QTest::newRow("bad month") << QStringList{"--format", "csv", "--month", "2015-13"} << "月份无效";
    QTest::newRow("end before start")
        << QStringList{"--format", "csv", "--from", "2015-03-10", "--to", "2015-03-09"}
        << "结束日期不能早于开始日期";
    QTest::newRow("unknown employee")
        << QStringList{"--format", "csv", "--month", "2015-03", "--employee", "丁"} << "名单中没有员工：丁";
    QTest::newRow("unknown option") << QStringList{"--format", "csv", "--month", "2015-03", "--colour"}
                                    << "导出失败：未知的选项：--colour";
    // --format comes last with no value, while the database and output point into a folder that
    // does not exist. The parse error must therefore be reported before either is touched.
    QTest::newRow("missing value") << QStringList{"--month",       "2015-03",  "--database",
                                                  "/nowhere/a.db", "--output", "/nowhere/x.xlsx",
                                                  "--format"}
                                   << "导出失败：选项 --format 后面缺少值";
    QTest::newRow("missing database")
        << QStringList{"--format", "csv", "--month", "2015-03", "--database", "/nowhere/a.db"}
        << "找不到考勤数据库";
    QTest::newRow("write fails") << QStringList{"--format", "xlsx",     "--month",
                                                "2015-03",  "--output", "/nowhere/x.xlsx"}
                                 << "导出失败";
}

void ExportCommandTest::mistakesLeaveNoFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString output = m_dir.filePath(QStringLiteral("错误.csv"));
    if (!arguments.contains(QStringLiteral("--database")))
        arguments << QStringLiteral("--database") << m_db.path();
    if (!arguments.contains(QStringLiteral("--output")))
        arguments << QStringLiteral("--output") << output;
    const Run run = runExport(arguments);
    // Every mistake must exit non-zero, say why on standard error, print nothing on standard
    // output, and leave no file at the test output or at the nonexistent one.
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(output));
    QVERIFY(!QFile::exists(QStringLiteral("/nowhere/x.xlsx")));
}

void ExportCommandTest::refusesToDestroy_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    // Every target is made in one subfolder, so the test can compare its listing before and after.
    // The device row only exists if mknod succeeds.
    const QString folder = m_dir.filePath(QStringLiteral("目标"));
    QDir().mkpath(folder);
    const QString symlink = folder + QStringLiteral("/链接.db");
    const QString hardLink = folder + QStringLiteral("/硬链接.csv");
    const QString fifo = folder + QStringLiteral("/管道.csv");
    const QString device = folder + QStringLiteral("/full");
    QFile::link(m_db.path(), symlink);
    ::link(QFile::encodeName(m_db.path()).constData(), QFile::encodeName(hardLink).constData());
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    // A copy of /dev/full where nodes can be made (root): what happened to the real one.
    const bool madeDevice =
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;

    const QString isDatabase = QStringLiteral("正在使用的考勤数据库");
    QTest::newRow("the database") << m_db.path() << isDatabase;
    QTest::newRow("a symbolic link to it") << symlink << isDatabase;
    QTest::newRow("a hard link to it") << hardLink << isDatabase;
    QTest::newRow("a folder") << folder << "不是普通文件";
    QTest::newRow("a FIFO") << fifo << "不是普通文件";
    if (madeDevice)
        QTest::newRow("a device like /dev/full") << device << "不是普通文件";
}

void ExportCommandTest::refusesToDestroy()
{
    QFETCH(QString, output);
    QFETCH(QString, message);
    // The database's hash, the target's kind and the folder listing are taken before the runs. The
    // runs must then leave the database unchanged, keep the target what it was, and add no
    // temporary file to the folder.
    const QByteArray databaseBefore = FileHash(m_db.path());
    const QFileInfo before(output);
    const QStringList namesBefore = QDir(m_dir.filePath(QStringLiteral("目标"))).entryList(QDir::AllEntries);
    // Each of the three formats is tried against the same target, since each one writes its file
    // its own way.
    for (const char* format : {"csv", "xlsx", "pdf"}) {
        const Run run = runExport(
            {"--format", format, "--month", "2015-03", "--database", m_db.path(), "--output", output});
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!run.err.contains(QStringLiteral("已导出")) && run.out.isEmpty());
    }
    QCOMPARE(FileHash(m_db.path()), databaseBefore);
    const QFileInfo after(output);
    QCOMPARE(after.isFile(), before.isFile());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("目标"))).entryList(QDir::AllEntries), namesBefore);
}

void ExportCommandTest::fullDiskLeavesNoFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("replacing");
    for (const char* format : {"csv", "xlsx", "pdf"}) {
        // Every format twice: once writing a new file and once replacing an existing one.
        QTest::addRow("%s, new file", format) << QString::fromLatin1(format) << false;
        QTest::addRow("%s, replacing a file", format) << QString::fromLatin1(format) << true;
    }
}

void ExportCommandTest::fullDiskLeavesNoFile()
{
    QFETCH(QString, format);
    QFETCH(bool, replacing);
    QTemporaryDir root;
    // A 64 KiB filesystem mounted under a temporary root; mounting needs root, so the test is
    // skipped when it cannot be made.
    const SmallDisk disk(root.path(), 64 * 1024);
    if (!disk.isReady())
        QSKIP("a tmpfs cannot be mounted here (needs root); SafeFilesTest covers a write limit instead");
    const QString output = QDir(disk.path()).filePath(QStringLiteral("导出.") + format);
    if (replacing) {
        QFile old(output);
        // The old file holds 3 bytes, and after the failure it must still hold exactly those 3.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    disk.fill();
    const QStringList namesBefore = QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden);
    const Run run =
        runExport({"--format", format, "--month", "2015-03", "--database", m_db.path(), "--output", output});
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(QStringLiteral("磁盘已满")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // Hidden entries are listed as well, so a leftover temporary file would show up. For a new
    // file the size check alone would pass even if no file existed; the unchanged listing is what
    // proves nothing was created.
    QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden), namesBefore);
    QCOMPARE(QFileInfo(output).size(), replacing ? 3 : 0);
}

void ExportCommandTest::loadsOnlyWhatTheFormatNeeds_data()
{
    QTest::addColumn<QString>("format");
    // Each row says whether the platform plugin and the drawing libraries may appear in the loader
    // report for that format.
    QTest::addColumn<bool>("platformPlugin"); // a GUI application, which only the PDF needs
    QTest::addColumn<bool>("drawing");        // Qt Gui and the drawing module, which only the PDF needs
    QTest::newRow("csv") << "csv" << false << false;
    QTest::newRow("xlsx") << "xlsx" << false << false;
    QTest::newRow("pdf") << "pdf" << true << true;
}

// The loader's own account of the files it maps: never a window or printing library, and Qt's
// platform plugin, Qt Gui and the drawing module only where fonts and drawing are needed.
void ExportCommandTest::loadsOnlyWhatTheFormatNeeds()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the GNU loader's report");
#endif
    QFETCH(QString, format);
    QFETCH(bool, platformPlugin);
    QFETCH(bool, drawing);
    const QString output = m_dir.filePath(QStringLiteral("载入.") + format);
    // LD_DEBUG=files makes the loader name each library it maps. The Qt Core check shows the
    // report is really there, so the absence checks below are meaningful.
    const Run run = runExport(
        {"--format", format, "--month", "2015-03", "--database", m_db.path(), "--output", output}, "files");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(QStringLiteral("file=libQt6Core.so")), "the loader reports its files");
    for (const char* library : {"libQt6Widgets", "libQt6PrintSupport", "libvantrel_windows"})
        QVERIFY2(!run.err.contains(QLatin1String(library)), library);
    // Platform plugins load from a path containing /platforms/, which should appear only for the
    // PDF.
    QCOMPARE(run.err.contains(QStringLiteral("/platforms/")), platformPlugin);
#ifdef VANTREL_WINDOWS_MODULE
    // The Qt Gui and drawing-module checks run only when VANTREL_WINDOWS_MODULE is defined;
    // otherwise the drawing column goes unused.
    QCOMPARE(run.err.contains(QStringLiteral("libQt6Gui")), drawing);
    QCOMPARE(run.err.contains(QStringLiteral("libvantrel_drawing")), drawing);
#else
    Q_UNUSED(drawing);
#endif
}

QTEST_GUILESS_MAIN(ExportCommandTest)
#include "ExportCommandTest.moc"
