// `vantrel import-punches`, run as a child process without a display on a real SQLite file: the
// summary shown without --apply and nothing stored, the import stored with it (read back from the
// file), a second run finding nothing to store, and each mistake ending non-zero with nothing
// stored.

#include "model/AttendanceBook.h"
#include "store/EmployeeStore.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Holds exit code -1 and empty text when the command did not finish in time.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program with "import-punches" before the given arguments. DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM are removed, so the command must run with no display at all. The call blocks
// until exit, then reads standard output and standard error separately as UTF-8.
Run runImport(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VANTREL_PROGRAM), QStringList{QStringLiteral("import-punches")} + arguments);
    // A timeout still fails every caller: -1 fails the zero checks, and the empty err fails the
    // message checks.
    if (!program.waitForFinished(60000))
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// 甲 (考勤号 1) on Monday 2 and Tuesday 3 November 2026.
const QByteArray Log = "1\t2026-11-02 08:58:00\t0\t1\n"
                       "1\t2026-11-02 18:02:00\t1\t1\n"
                       "1\t2026-11-03 08:57:00\t0\t1\n"
                       "1\t2026-11-03 18:05:00\t1\t1\n";

} // namespace

class PunchCommandTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. It gives a fresh database with one
    // employee whose clock number "1" matches the first column of Log. The stored list is read
    // first because EmployeeChange pairs the stored employees with the new ones.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
        Employees stored;
        QString error;
        QVERIFY2(ReadEmployees(m_db->connection().database(), &stored, &error), qPrintable(error));
        Employee first;
        first.name = QStringLiteral("甲");
        first.clockNumber = QStringLiteral("1");
        bool conflict = false;
        QVERIFY2(StoreEmployeeChange(m_db->connection().database(), EmployeeChange{stored, {first}},
                                     QDate::currentDate(), &conflict, &error),
                 qPrintable(error));
    }

    // Without --apply the summary is printed and nothing stored; with it everything is; a second
    // run finds nothing new.
    void showsThenApplies()
    {
        // The punch file path comes first, then --database with the file the child process opens.
        const QStringList arguments = {writeFile(QStringLiteral("1_attlog.dat"), Log),
                                       QStringLiteral("--database"), m_db->path()};
        const Run shown = runImport(arguments);
        QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
        // The summary must name the file, the two-day range, four new punches and none seen
        // before, no unmatched people, two days to change, none kept, and that nothing was saved.
        for (const QString& line :
             {QStringLiteral("文件：1_attlog.dat"), QStringLiteral("日期：2026-11-02 至 2026-11-03"),
              QStringLiteral("打卡：新的 4 条，已导入过的 0 条"),
              QStringLiteral("未能对应到员工的人员：0 人"), QStringLiteral("将更改的考勤：2 天"),
              QStringLiteral("保留不改：0 天"), QStringLiteral("未保存任何更改")})
            QVERIFY2(shown.out.contains(line), qPrintable(shown.out));
        // Without --apply the punches table stays empty.
        QCOMPARE(query(QStringLiteral("SELECT count(*) FROM punches")), QStringList{"0"});

        const Run applied = runImport(arguments + QStringList{QStringLiteral("--apply")});
        QVERIFY2(applied.exitCode == 0, qPrintable(applied.err));
        QVERIFY2(applied.out.contains(QStringLiteral("已保存：4 条打卡，2 天考勤")), qPrintable(applied.out));
        // Each punch is stored with its source file's name, joined through punch_sources and
        // ordered by time.
        QCOMPARE(query(QStringLiteral("SELECT p.punched_at || ' ' || s.source_name FROM punches p "
                                      "JOIN punch_sources s ON s.id = p.source_id ORDER BY p.punched_at")),
                 (QStringList{"2026-11-02 08:58:00 1_attlog.dat", "2026-11-02 18:02:00 1_attlog.dat",
                              "2026-11-03 08:57:00 1_attlog.dat", "2026-11-03 18:05:00 1_attlog.dat"}));
        // One who row per day. Dates are written with slashes although the log uses dashes, and
        // the default rules give "1".
        QCOMPARE(
            query(QStringLiteral("SELECT mydate || ' ' || myinfo FROM who WHERE myname = ? ORDER BY mydate"),
                  {QStringLiteral("甲")}),
            (QStringList{"2026/11/02 1", "2026/11/03 1"}));

        // The same file again: all four punches are known, nothing is saved, and the count stays 4
        // with no duplicates.
        const Run again = runImport(arguments + QStringList{QStringLiteral("--apply")});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains(QStringLiteral("已导入过的 4 条")) &&
                     again.out.contains(QStringLiteral("没有要保存的更改")),
                 qPrintable(again.out));
        QCOMPARE(query(QStringLiteral("SELECT count(*) FROM punches")), QStringList{"4"});
    }

    // The days are marked by the book's own rules.
    void marksByTheBooksRules()
    {
        // The rules are stored in the same file before the child runs, so the child reads them
        // from there. With an 08:30 start and no grace, the 08:58 and 08:57 morning punches give
        // "8" on both days.
        AttendanceBook book(m_db->connection().database());
        PunchRules rules;
        rules.workStart = QTime(8, 30);
        rules.graceMinutes = 0;
        QString error;
        QVERIFY2(book.load(&error) && book.storePunchRules(rules, &error), qPrintable(error));
        const Run applied =
            runImport({writeFile(QStringLiteral("1_attlog.dat"), Log), QStringLiteral("--apply"),
                       QStringLiteral("--database"), m_db->path()});
        QVERIFY2(applied.exitCode == 0, qPrintable(applied.err));
        QCOMPARE(query(QStringLiteral("SELECT myinfo FROM who WHERE myname = ? ORDER BY mydate"),
                       {QStringLiteral("甲")}),
                 (QStringList{"8", "8"}));
    }

    void mistakesStoreNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Every row writes its file, even with empty content. The "@missing" row points at a
        // different name in the same folder.
        QTest::addColumn<QByteArray>("content"); // of the punch file, when one is written
        QTest::addColumn<QString>("says");
        QTest::newRow("missing file") << QStringList{QStringLiteral("@missing"), QStringLiteral("--apply")}
                                      << QByteArray() << QStringLiteral("没有.dat");
        QTest::newRow("no punches in it") << QStringList{QStringLiteral("@file"), QStringLiteral("--apply")}
                                          << QByteArray("打卡\n无\n") << QStringLiteral("导入打卡记录失败");
        // One punch from unknown clock number 77 stops the whole import, including the four
        // punches of the known employee.
        QTest::newRow("someone unknown") << QStringList{QStringLiteral("@file"), QStringLiteral("--apply")}
                                         << Log + "77\t2026-11-02 08:50:00\t0\t1\n"
                                         << QStringLiteral("77：1 条打卡");
        QTest::newRow("a line not read") << QStringList{QStringLiteral("@file"), QStringLiteral("--apply")}
                                         << Log + "1\t2026-13-45 08:50:00\t0\t1\n"
                                         << QStringLiteral("第 5 行");
        // A second file path counts as an extra argument.
        QTest::newRow("two files") << QStringList{QStringLiteral("@file"), QStringLiteral("@file")} << Log
                                   << QStringLiteral("多余的参数");
    }
    void mistakesStoreNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        const QString file = writeFile(QStringLiteral("打卡.dat"), content);
        // The placeholders are replaced here because the real paths depend on m_dir.
        arguments.replaceInStrings(QStringLiteral("@missing"), m_dir.filePath(QStringLiteral("没有.dat")));
        arguments.replaceInStrings(QStringLiteral("@file"), file);
        const Run run = runImport(arguments + QStringList{QStringLiteral("--database"), m_db->path()});
        // Standard output is printed when the command wrongly succeeds.
        QVERIFY2(run.exitCode != 0, qPrintable(run.out));
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
        // Both tables stay empty, so a refused import leaves no partial rows.
        QCOMPARE(query(QStringLiteral("SELECT count(*) FROM punches")), QStringList{"0"});
        QCOMPARE(query(QStringLiteral("SELECT count(*) FROM who")), QStringList{"0"});
    }

    void helpIsListed()
    {
        // The subcommand's own help lists --apply, and the program's top-level help lists the
        // subcommand. This second process keeps the display variables.
        const Run own = runImport({QStringLiteral("--help")});
        QCOMPARE(own.exitCode, 0);
        QVERIFY2(own.out.contains(QStringLiteral("--apply")), qPrintable(own.out));
        QProcess program;
        program.start(QStringLiteral(VANTREL_PROGRAM), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(60000));
        QVERIFY(
            QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("import-punches")));
    }

private:
    // Reads through the database path, so it sees what the child process wrote. Each result comes
    // back as a string.
    QStringList query(const QString& sql, const QVariantList& values = {})
    {
        return QueryOn(m_db->path(), sql, values);
    }

    // Returns an empty path when the file cannot be opened or is written short.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

    // One folder serves every test of this object, and files with the same name overwrite each
    // other. m_db is replaced in each init.
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_db;
};

// No widgets are made, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PunchCommandTest)
#include "PunchCommandTest.moc"
