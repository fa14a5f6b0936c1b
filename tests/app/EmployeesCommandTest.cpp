// `vantrel employees export|import`, run as a child process without a display on a real SQLite
// file: the list exported and read back, an import shown without --apply and stored with it, and
// each mistake ending non-zero with a message and nothing stored.

#include "employees/EmployeeImport.h"
#include "store/EmployeeStore.h"
#include "support/TestDatabase.h"
#include "tables/TableFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Result of one child run; exitCode stays -1 and both texts stay empty when the process does not
// finish in time, so a hang fails the exit-code checks instead of passing them.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Puts "employees" in front of the given arguments and removes the display variables, so the
// command must work with no GUI platform at all. Waits up to 60 seconds and returns a default Run
// if that runs out. Both streams are decoded as UTF-8 because the messages checked are Chinese.
Run runEmployees(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VANTREL_PROGRAM), QStringList{QStringLiteral("employees")} + arguments);
    if (!program.waitForFinished(60000))
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// Only name, staff number and department are set; every other field keeps its default, so an empty
// staff or department argument gives an employee without one.
Employee person(const QString& name, const QString& staff, const QString& department)
{
    Employee e;
    e.name = name;
    e.staffNumber = staff;
    e.department = department;
    return e;
}

} // namespace

class EmployeesCommandTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, so each one starts from a fresh database holding the same
    // two employees: 甲 with staff number, department and hire date, and 乙 with a name only.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
        Employee first = person(QStringLiteral("甲"), QStringLiteral("001"), QStringLiteral("销售部"));
        first.hired = QDate(2020, 4, 1);
        QString error;
        bool conflict = false;
        // The change pairs the list as read from the store, empty at this point, with the two
        // wanted employees; conflict and error are filled in by the store call.
        QVERIFY2(StoreEmployeeChange(m_db->connection().database(),
                                     EmployeeChange{stored(), {first, person(QStringLiteral("乙"), {}, {})}},
                                     QDate::currentDate(), &conflict, &error),
                 qPrintable(error));
        // Snapshot that later tests compare against to prove a failed or unapplied command stored
        // nothing.
        m_before = stored();
        QCOMPARE(m_before.size(), 2);
    }

    void exportsTheList_data()
    {
        QTest::addColumn<QString>("name");
        // One row per file type; the command picks the format from the extension of the name.
        QTest::newRow("xlsx") << QStringLiteral("名单.xlsx");
        QTest::newRow("csv") << QStringLiteral("名单.csv");
    }
    // Round trip: the exported file is read back and planned as an import against the stored list.
    // Only a file holding exactly what is stored makes both employees unchanged, with no problems
    // and no changes.
    void exportsTheList()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        const Run run =
            runEmployees({QStringLiteral("export"), path, QStringLiteral("--database"), m_db->path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("已导出 2 名员工")), qPrintable(run.out));
        Table table;
        QString error;
        QVERIFY2(ReadTableFile(path, QString(), &table, &error), qPrintable(error));
        const EmployeeImportPlan plan = PlanEmployeeImport(
            table, GuessEmployeeColumns(EmployeeHeaderTexts(table)), m_before, QDate::currentDate());
        QCOMPARE(plan.unchanged, 2);
        QVERIFY(plan.problems.isEmpty() && !plan.changes());
    }

    // Without --apply the changes are listed and nothing is stored; with it they are stored.
    void importsShowThenApply()
    {
        // Header row plus four data rows, which the messages number from 2 because the header is
        // row 1. Row 2 moves 甲 to another department, row 3 adds 丙 with a date written in Chinese
        // form, row 4 has no name, and row 5 has a hire date that is not a date. That gives the
        // summary counts 1 new, 1 updated, 0 unchanged and 2 problems.
        const QString path = writeFile(
            QStringLiteral("新名单.csv"),
            QStringLiteral("工号,姓名,部门,入职日期\n001,甲,市场部,2020/4/1\n,丙,行政部,2026年3月1日\n,"
                           ",行政部,\n002,丁,,明天\n")
                .toUtf8());
        const QStringList arguments = {QStringLiteral("import"), path, QStringLiteral("--database"),
                                       m_db->path()};
        const Run shown = runEmployees(arguments);
        QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
        for (const QString& line :
             {QStringLiteral("新增 1 名，更新 1 名，不变 0 名，有问题的行 2 行"),
              QStringLiteral("更新 第 2 行：甲（部门）"), QStringLiteral("新增 第 3 行：丙"),
              QStringLiteral("问题 第 4 行：姓名为空"),
              QStringLiteral("问题 第 5 行：入职日期“明天”不是日期"), QStringLiteral("未保存任何更改")})
            QVERIFY2(shown.out.contains(line), qPrintable(shown.out));
        // The run without --apply must leave the store exactly as init left it.
        QCOMPARE(stored(), m_before);

        const Run applied = runEmployees(arguments + QStringList{QStringLiteral("--apply")});
        QVERIFY2(applied.exitCode == 0, qPrintable(applied.err));
        QVERIFY2(applied.out.contains(QStringLiteral("已保存：新增 1 名、更新 1 名员工")),
                 qPrintable(applied.out));
        // 乙 is not in the file yet is still stored afterwards, making three, so an import does not
        // remove employees it does not list. The index checks rely on 甲 being read back first and
        // the added 丙 last.
        const Employees after = stored();
        QCOMPARE(after.size(), 3);
        QCOMPARE(after[0].department, QStringLiteral("市场部"));
        QCOMPARE(after[2].name, QStringLiteral("丙"));
        QCOMPARE(after[2].hired, QDate(2026, 3, 1));
    }

    // Arguments may hold placeholders that the test replaces: @missing is a path never created,
    // @file is the import file, @database is the test database. An empty content means no file is
    // written.
    void mistakesStoreNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("content"); // of the import file, when one is written
        QTest::addColumn<QString>("says");
        QTest::newRow("missing file") << QStringList{QStringLiteral("import"), QStringLiteral("@missing")}
                                      << QByteArray() << QStringLiteral("无法打开文件");
        QTest::newRow("unknown encoding")
            << QStringList{QStringLiteral("import"), QStringLiteral("@file")}
            << QByteArray("\x80\xFF,\xFE\x80\n") << QStringLiteral("无法识别文件的文字编码");
        QTest::newRow("no name column")
            << QStringList{QStringLiteral("import"), QStringLiteral("@file"), QStringLiteral("--apply")}
            << QByteArray("电话,地址\n1,2\n") << QStringLiteral("找不到“姓名”列");
        QTest::newRow("an old workbook")
            << QStringList{QStringLiteral("import"), QStringLiteral("@file"), QStringLiteral("--apply")}
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')
            << QStringLiteral("旧格式");
        QTest::newRow("unknown action") << QStringList{QStringLiteral("delete"), QStringLiteral("@file")}
                                        << QByteArray() << QStringLiteral("未知的操作");
        // Exports onto the database file itself; the expected text is empty, so this row only
        // demands that some message appears on standard error.
        QTest::newRow("onto the database")
            << QStringList{QStringLiteral("export"), QStringLiteral("@database")} << QByteArray()
            << QStringLiteral("");
    }
    void mistakesStoreNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        // With no content, the path is one that is never written, and it still stands in for
        // @file, for example as the argument of the unknown action.
        const QString file = content.isEmpty() ? m_dir.filePath(QStringLiteral("无.csv"))
                                               : writeFile(QStringLiteral("导入.csv"), content);
        arguments.replaceInStrings(QStringLiteral("@missing"), m_dir.filePath(QStringLiteral("没有.csv")));
        arguments.replaceInStrings(QStringLiteral("@file"), file);
        arguments.replaceInStrings(QStringLiteral("@database"), m_db->path());
        // --database is always appended, so even the mistake rows point at the real test database,
        // and it must come through them unchanged.
        const Run run = runEmployees(arguments + QStringList{QStringLiteral("--database"), m_db->path()});
        QVERIFY2(run.exitCode != 0, qPrintable(run.out));
        // The isEmpty check matters for the row whose expected text is empty, since contains with
        // an empty string is always true.
        QVERIFY2(run.err.contains(says) && !run.err.isEmpty(), qPrintable(run.err));
        QCOMPARE(stored(), m_before);
    }

    void helpNamesBothActions()
    {
        const Run run = runEmployees({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("employees export")) &&
                     run.out.contains(QStringLiteral("--apply")),
                 qPrintable(run.out));
    }

private:
    // Reads through the test's own connection; on failure it only warns and returns what it has,
    // so the following comparison fails rather than the test stopping here.
    Employees stored()
    {
        Employees employees;
        QString error;
        if (!ReadEmployees(m_db->connection().database(), &employees, &error))
            qWarning("%s", qPrintable(error));
        return employees;
    }

    // Returns an empty path if the file cannot be opened or is written short, which then reaches
    // the child as its file argument.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

    // Created once with the test object, so all test functions share this folder, and their file
    // names are chosen not to clash.
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_db;
    Employees m_before;
};

QTEST_GUILESS_MAIN(EmployeesCommandTest)
#include "EmployeesCommandTest.moc"
