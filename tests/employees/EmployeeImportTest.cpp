// The list import's mapping and plan, and the list's export read back by the import.

#include "employees/EmployeeImport.h"
#include "employees/EmployeeListFile.h"
#include "tables/TableFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;

// Registers these types with Qt's meta-type system so they can serve as QTest data columns in the
// _data functions below.
Q_DECLARE_METATYPE(vantrel::Employees)
Q_DECLARE_METATYPE(vantrel::EmployeeColumns)
Q_DECLARE_METATYPE(vantrel::TableCell)

namespace
{

// A fixed today, so whether an employee has already left does not depend on the day the tests run;
// 赵六's leaving date 2025-06-30 lies before it.
const QDate Today(2026, 12, 1);

// A cell read as plain text: the flag is false, the number 0 and the date null, unlike a cell the
// file marks as a number or a date.
TableCell textCell(const QString& text)
{
    return TableCell{text, false, 0, {}};
}

TableRow rowOf(int line, const QStringList& texts)
{
    TableRow row{line, {}};
    for (const QString& text : texts)
        row.cells.append(TableCell{text, false, 0, {}});
    return row;
}

// An id of 0 stands for an employee not yet stored, as the added rows of a plan and the export
// test's list carry.
Employee person(qint64 id, const QString& name, const QString& staff = {}, const QString& clock = {})
{
    Employee e;
    e.id = id;
    e.name = name;
    e.staffNumber = staff;
    e.clockNumber = clock;
    return e;
}

// Builds a mapping from field to zero-based column; fields not named stay unmapped.
EmployeeColumns columnsOf(std::initializer_list<std::pair<EmployeeField, int>> pairs)
{
    EmployeeColumns columns;
    for (const auto& [field, column] : pairs)
        columns.setColumn(field, column);
    return columns;
}

// Every field, in the order the list's export writes them.
const EmployeeColumns AllColumns = columnsOf({{EmployeeField::Name, 0},
                                              {EmployeeField::StaffNumber, 1},
                                              {EmployeeField::Department, 2},
                                              {EmployeeField::ClockNumber, 3},
                                              {EmployeeField::Hired, 4},
                                              {EmployeeField::StartedWork, 5},
                                              {EmployeeField::Left, 6},
                                              {EmployeeField::Note, 7}});

} // namespace

class EmployeeImportTest : public QObject
{
    Q_OBJECT
private slots:
    // Each case gives the header texts of a file and the mapping GuessEmployeeColumns should find,
    // columns counted from 0.
    void columnsAreGuessedFromTheHeader_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<EmployeeColumns>("expected");
        QTest::newRow("the program's own titles")
            << QStringList{QStringLiteral("姓名"),     QStringLiteral("工号"),
                           QStringLiteral("部门"),     QStringLiteral("考勤号"),
                           QStringLiteral("入职日期"), QStringLiteral("参加工作日期"),
                           QStringLiteral("离职日期"), QStringLiteral("备注")}
            << AllColumns;
        // 序号 in column 0 names no field and stays unmapped; the leading "* ", the trailing "：",
        // the bracketed hint and the 首次 prefix still let each title name its field, and no title
        // here maps Note.
        QTest::newRow("variants, hints and marks, in another order")
            << QStringList{QStringLiteral("序号"),         QStringLiteral("员工编号"),
                           QStringLiteral("* 员工姓名："), QStringLiteral("所属部门"),
                           QStringLiteral("考勤卡号"),     QStringLiteral("入职时间（yyyy-mm-dd）"),
                           QStringLiteral("离职"),         QStringLiteral("首次参加工作日期")}
            << columnsOf({{EmployeeField::StaffNumber, 1},
                          {EmployeeField::Name, 2},
                          {EmployeeField::Department, 3},
                          {EmployeeField::ClockNumber, 4},
                          {EmployeeField::Hired, 5},
                          {EmployeeField::Left, 6},
                          {EmployeeField::StartedWork, 7}});
        // 考勤号 is not the staff number although both end in 号; a longer title names a field by part.
        QTest::newRow("by part") << QStringList{QStringLiteral("考勤号码"), QStringLiteral("职工姓名(必填)"),
                                                QStringLiteral("工号（新）"), QStringLiteral("电话")}
                                 << columnsOf({{EmployeeField::ClockNumber, 0},
                                               {EmployeeField::Name, 1},
                                               {EmployeeField::StaffNumber, 2}});
        // An unknown title and an empty one give the empty mapping.
        QTest::newRow("nothing known")
            << QStringList{QStringLiteral("电话"), QStringLiteral("")} << EmployeeColumns{};
    }
    void columnsAreGuessedFromTheHeader()
    {
        QFETCH(QStringList, headers);
        QFETCH(EmployeeColumns, expected);
        // Mappings are compared through their text form.
        QCOMPARE(GuessEmployeeColumns(headers).toText(), expected.toText());
    }

    // Checks that a mapping survives toText and fromText, that malformed texts are refused, and
    // that a header's kind ignores padding, marks and empty titles.
    void columnsAreKeptAsText()
    {
        const EmployeeColumns columns =
            columnsOf({{EmployeeField::Name, 2}, {EmployeeField::Left, 0}, {EmployeeField::Note, 11}});
        EmployeeColumns read;
        QVERIFY(EmployeeColumns::fromText(columns.toText(), &read));
        QCOMPARE(read, columns);
        // An unknown value, an unknown field, a negative column and a missing "=" are each
        // refused.
        for (const QString& bad : {QStringLiteral("name=x"), QStringLiteral("age=1"),
                                   QStringLiteral("name=-1"), QStringLiteral("name")})
            QVERIFY2(!EmployeeColumns::fromText(bad, &read), qPrintable(bad));
        // A refused text leaves `read` as it was after the good round trip.
        QCOMPARE(read, columns);
        // Surrounding spaces, a trailing full-width colon and an empty title at the end do not
        // change the kind of file a header names.
        QCOMPARE(EmployeeFileKind({QStringLiteral(" 姓名 "), QStringLiteral("工号："), QStringLiteral("")}),
                 EmployeeFileKind({QStringLiteral("姓名"), QStringLiteral("工号")}));
    }

    // The cell, whether it reads as a date, and the date expected; a TableCell is built from its
    // text, a number flag, its number and its date.
    void datesAreRead_data()
    {
        QTest::addColumn<TableCell>("cell");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("date");
        const QDate day(2026, 3, 1);
        // A cell that already carries a date gives that date; 46082 is the serial number paired
        // with 2026-03-01 throughout these cases.
        QTest::newRow("a date cell") << TableCell{QStringLiteral("2026-03-01"), true, 46082, day} << true
                                     << day;
        QTest::newRow("a serial number")
            << TableCell{QStringLiteral("46082"), true, 46082, {}} << true << day;
        // A serial number written as text is read the same as a numeric cell.
        QTest::newRow("a serial number as text") << textCell(QStringLiteral("46082")) << true << day;
        for (const QString& text : {QStringLiteral("2026-03-01"), QStringLiteral("2026/3/1"),
                                    QStringLiteral("2026.3.1"), QStringLiteral("2026年3月1日"),
                                    QStringLiteral("20260301"), QStringLiteral(" 2026 年 3 月 1 日 ")})
            QTest::newRow(qPrintable(text)) << textCell(text) << true << day;
        // The fractional part of a serial is dropped: 46082.75 still gives 2026-03-01.
        QTest::newRow("a serial number with decimals as text")
            << textCell(QStringLiteral("46082.75")) << true << day;
        // Each of these is refused: a serial ending in a bare dot, trailing words or a trailing
        // separator, a doubled separator, nine digits, and an eight-digit form with month 13.
        for (const QString& text :
             {QStringLiteral("46082."), QStringLiteral("2026-3-1 号"), QStringLiteral("2026-3-1-"),
              QStringLiteral("2026--3-1"), QStringLiteral("202603011"), QStringLiteral("20261301")})
            QTest::newRow(qPrintable(text)) << textCell(text) << false << QDate();
        // An empty cell is not an error: it reads as ok with a null date.
        QTest::newRow("empty") << TableCell{} << true << QDate();
        // The text has the shape of a date but names a day February does not have.
        QTest::newRow("no such day") << textCell(QStringLiteral("2026-02-30")) << false << QDate();
        QTest::newRow("words") << textCell(QStringLiteral("去年")) << false << QDate();
        // A negative number is refused even in a numeric cell.
        QTest::newRow("a negative number")
            << TableCell{QStringLiteral("-5"), true, -5, {}} << false << QDate();
    }
    void datesAreRead()
    {
        QFETCH(TableCell, cell);
        QFETCH(bool, ok);
        QFETCH(QDate, date);
        QDate read;
        // `read` is compared only when the cell is read, since a refused cell promises no value in
        // it.
        QCOMPARE(EmployeeDateOf(cell, &read), ok);
        if (ok)
            QCOMPARE(read, date);
    }

    // One file with each kind of row, on a list of four.
    void thePlanAddsUpdatesAndListsProblems()
    {
        Employee former = person(4, QStringLiteral("赵六"), QStringLiteral("A004"));
        former.left = QDate(2025, 6, 30);
        const Employees existing = {
            person(1, QStringLiteral("张三"), QStringLiteral("A001"), QStringLiteral("11")),
            person(2, QStringLiteral("李四")),
            person(3, QStringLiteral("王五"), QStringLiteral("A003"), QStringLiteral("33")), former,
            person(5, QStringLiteral("陈一"), {}, QStringLiteral("55"))};
        const Table table{{
            rowOf(1, {QStringLiteral("姓名"), QStringLiteral("工号"), QStringLiteral("部门"),
                      QStringLiteral("考勤号"), QStringLiteral("入职日期"), QStringLiteral("离职日期")}),
            rowOf(2,
                  {QStringLiteral("张三丰"), QStringLiteral("A001"), QStringLiteral("销售部"),
                   QStringLiteral("11"), QStringLiteral("2020/5/6"), QStringLiteral("")}), // renamed by 工号
            rowOf(3, {QStringLiteral("李四"), QStringLiteral(""), QStringLiteral("行政部"),
                      QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}), // by name
            rowOf(4, {QStringLiteral("王五"), QStringLiteral("A003"), QStringLiteral(""),
                      QStringLiteral("33"), QStringLiteral(""), QStringLiteral("")}), // as it is
            rowOf(6, {QStringLiteral("孙七"), QStringLiteral("A007"), QStringLiteral("销售部"),
                      QStringLiteral("77"), QStringLiteral("2026年3月1日"), QStringLiteral("")}), // new
            rowOf(7, {QStringLiteral(""), QStringLiteral("A008"), QStringLiteral("销售部")}),     // no name
            rowOf(8, {QStringLiteral("周八"), QStringLiteral("A009"), QStringLiteral(""), QStringLiteral(""),
                      QStringLiteral("明年")}),                                                     // no date
            rowOf(9, {QStringLiteral("张三丰"), QStringLiteral("A001"), QStringLiteral("市场部")}), // again
            rowOf(10, {QStringLiteral("吴九"), QStringLiteral("A010"), QStringLiteral(""),
                       QStringLiteral("33")}),                             // row 4's clock number
            rowOf(11, {QStringLiteral("郑十"), QStringLiteral("A011")}),   // new
            rowOf(12, {QStringLiteral("郑十一"), QStringLiteral("A011")}), // row 11's 工号
            rowOf(13, {QStringLiteral("钱二"), QStringLiteral("A012"), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral("2026-05-01"), QStringLiteral("2026-04-01")}), // leaves first
            rowOf(14, {QStringLiteral("赵六"), QStringLiteral("A004"), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral(""), QStringLiteral("2025-06-30")}), // as it is
            rowOf(15,
                  {QStringLiteral("冯二"), QStringLiteral("A015"), QStringLiteral(""), QStringLiteral("55")}),
        }};
        // The columns are guessed from the table's header texts, so this also checks that the
        // header row is not planned as an employee.
        const EmployeeImportPlan plan =
            PlanEmployeeImport(table, GuessEmployeeColumns(EmployeeHeaderTexts(table)), existing, Today);
        // expected holds the list the plan was made against, here the five existing employees.
        QCOMPARE(plan.expected, existing);
        QCOMPARE(plan.added, 2);
        QCOMPARE(plan.updated, 2);
        QCOMPARE(plan.unchanged, 2);
        QList<int> lines;
        QStringList reasons;
        for (const EmployeeImportProblem& problem : plan.problems) {
            lines.append(problem.line);
            reasons.append(problem.reason);
        }
        QCOMPARE(lines, QList<int>({7, 8, 9, 10, 12, 13, 15}));
        QVERIFY2(reasons[0].contains(QStringLiteral("姓名为空")), qPrintable(reasons[0]));
        QVERIFY2(reasons[1].contains(QStringLiteral("入职日期“明年”不是日期")), qPrintable(reasons[1]));
        QVERIFY2(reasons[2].contains(QStringLiteral("与第 2 行是同一名员工")), qPrintable(reasons[2]));
        QVERIFY2(reasons[3].contains(QStringLiteral("考勤号“33”与第 4 行重复")), qPrintable(reasons[3]));
        QVERIFY2(reasons[4].contains(QStringLiteral("工号“A011”与第 11 行重复")), qPrintable(reasons[4]));
        QVERIFY2(reasons[5].contains(QStringLiteral("离职日期早于入职日期")), qPrintable(reasons[5]));
        QVERIFY2(reasons[6].contains(QStringLiteral("考勤号“55”与已有员工“陈一”重复")),
                 qPrintable(reasons[6]));

        // Seven: the five existing employees in their order, then 孙七 and 郑十 in file order.
        QCOMPARE(plan.result.size(), 7);
        const Employee& renamed = plan.result[0];
        QCOMPARE(renamed.id, 1);
        QCOMPARE(renamed.name, QStringLiteral("张三丰"));
        QCOMPARE(renamed.department, QStringLiteral("销售部"));
        // 2020/5/6 is read as a date; the empty 离职日期 cell leaves left unset.
        QCOMPARE(renamed.hired, QDate(2020, 5, 6));
        QCOMPARE(plan.result[1].department, QStringLiteral("行政部"));
        QCOMPARE(plan.result[2], existing[2]);
        QCOMPARE(plan.result[3], former);
        QCOMPARE(plan.result[4], existing[4]);
        QCOMPARE(plan.result[5].name, QStringLiteral("孙七"));
        // An added employee has id 0 until stored.
        QCOMPARE(plan.result[5].id, 0);
        QCOMPARE(plan.result[5].hired, QDate(2026, 3, 1));
        QCOMPARE(plan.result[6].name, QStringLiteral("郑十"));
        // The planned list breaks none of CheckEmployees' rules, the refused rows having kept
        // their clashes out.
        QVERIFY(CheckEmployees(plan.result, Today).isEmpty());
        // One row for each line that is acted on, adds, updates and unchanged lines alike: 2 + 2 +
        // 2.
        QCOMPARE(plan.rows.size(), 6);
        QCOMPARE(plan.rows[3], (EmployeeImportRow{6, EmployeeImportAction::Add, 5}));
    }

    // Only mapped fields change; unmapped ones keep what the employee has, a mapped empty cell clears.
    void unmappedFieldsAreKept()
    {
        // Note is mapped and its cell is empty; department and both numbers are not mapped.
        Employee e = person(1, QStringLiteral("张三"), QStringLiteral("A001"), QStringLiteral("11"));
        e.note = QStringLiteral("旧备注");
        e.department = QStringLiteral("销售部");
        const Table table{{rowOf(1, {QStringLiteral("姓名"), QStringLiteral("备注")}),
                           rowOf(2, {QStringLiteral("张三"), QStringLiteral("")})}};
        const EmployeeImportPlan plan = PlanEmployeeImport(
            table, columnsOf({{EmployeeField::Name, 0}, {EmployeeField::Note, 1}}), {e}, Today);
        QCOMPARE(plan.updated, 1);
        Employee expected = e;
        // Only the note changes: the empty mapped cell clears it, while department, 工号 and 考勤号,
        // unmapped, stay.
        expected.note.clear();
        QCOMPARE(plan.result, Employees{expected});
        // Without a name column there is nothing to plan.
        const EmployeeImportPlan none = PlanEmployeeImport(table, EmployeeColumns{}, {e}, Today);
        // No change is planned and result is the given list as it was.
        QVERIFY(!none.changes());
        QCOMPARE(none.result, Employees{e});
    }

    // A list written to each format reads back into the same list, its columns found by themselves.
    void theExportReadsBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << QStringLiteral("名单.xlsx");
        QTest::newRow("csv") << QStringLiteral("名单.csv");
    }
    void theExportReadsBack()
    {
        QFETCH(QString, name);
        // 工号 and 考勤号 with leading zeros, which must come back as text.
        Employee full = person(0, QStringLiteral("张三"), QStringLiteral("007"), QStringLiteral("0012"));
        // A comma in the department, and a line break and quotes in the note, exercise the CSV
        // quoting.
        full.department = QStringLiteral("销售部, 一组");
        full.hired = QDate(2019, 3, 1);
        full.startedWork = QDate(2010, 7, 15);
        full.left = QDate(2026, 11, 30);
        full.note = QStringLiteral("第一行\n\"第二行\"");
        // Texts starting with = and + are ones a spreadsheet would read as formulas.
        Employee formula = person(0, QStringLiteral("=李四"), QStringLiteral("+1"));
        const Employees list = {full, formula, person(0, QStringLiteral("王五"))};
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        QString error;
        QVERIFY2(WriteEmployeeList(path, EmployeeListFormatOf(path), list, &error), qPrintable(error));
        // The written file is readable by its owner only: the group and other read bits are clear.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        Table table;
        QVERIFY2(ReadTableFile(path, QString(), &table, &error), qPrintable(error));
        const QStringList headers = EmployeeHeaderTexts(table);
        // The export's titles are the ones GuessEmployeeColumns maps to AllColumns, so an exported
        // list imports without choosing columns.
        QCOMPARE(GuessEmployeeColumns(headers), AllColumns);
        const EmployeeImportPlan plan = PlanEmployeeImport(table, AllColumns, {}, Today);
        QVERIFY(plan.problems.isEmpty());
        // A text a spreadsheet would take for a formula comes back without the CSV's apostrophe.
        QCOMPARE(plan.result, list);
        // With no existing employees, each of the three is added.
        QCOMPARE(plan.added, 3);
        // Planned against its own result, the file changes nothing: all three match as unchanged.
        const EmployeeImportPlan again = PlanEmployeeImport(table, AllColumns, plan.result, Today);
        QCOMPARE(again.unchanged, 3);
        QVERIFY(!again.changes());
    }
};

QTEST_GUILESS_MAIN(EmployeeImportTest)
#include "EmployeeImportTest.moc"
