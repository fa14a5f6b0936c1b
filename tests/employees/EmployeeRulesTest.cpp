/*
 * Checks CheckEmployees' rules on a list of employees as of a fixed day, and the months and
 * periods in which an employee counts as listed. Each problems case gives a list and the
 * zero-based rows and fields of the problems expected, in the order CheckEmployees returns them.
 * Dates are set through withDates, and the message text is checked separately for one clash.
 */
#include "employees/EmployeeRules.h"

#include <QTest>

using namespace vantrel;

Q_DECLARE_METATYPE(vantrel::Employees)

namespace
{

// Leaving dates before it (2025-06-30) and after it (2027-01-31) decide whether a name is free
// again.
const QDate Today(2026, 12, 1);

Employee person(const QString& name, const QString& staff = {}, const QString& clock = {})
{
    Employee e;
    e.name = name;
    e.staffNumber = staff;
    e.clockNumber = clock;
    return e;
}

// A null date leaves that date unset.
Employee withDates(Employee e, const QDate& hired, const QDate& startedWork, const QDate& left)
{
    e.hired = hired;
    e.startedWork = startedWork;
    e.left = left;
    return e;
}

} // namespace

class EmployeeRulesTest : public QObject
{
    Q_OBJECT
private slots:
    // Each case: the list, then the rows and fields of the problems found, in order.
    void problems_data()
    {
        QTest::addColumn<Employees>("employees");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<int>>("fields");
        // Fields are compared as ints so the expected lists can be plain QList<int> data.
        const auto field = [](EmployeeField f) { return int(f); };
        const int name = field(EmployeeField::Name);
        const int staff = field(EmployeeField::StaffNumber);
        const int clock = field(EmployeeField::ClockNumber);
        const int left = field(EmployeeField::Left);
        const int started = field(EmployeeField::StartedWork);

        QTest::newRow("good") << Employees{person("甲", "001", "1"), person("乙", "002", "2")} << QList<int>{}
                              << QList<int>{};
        QTest::newRow("empty name, blank name")
            << Employees{person(""), person("  ")} << QList<int>{0, 1} << QList<int>{name, name};
        // Only the later 甲 is flagged; the first keeps its name.
        QTest::newRow("same name twice, later row named")
            << Employees{person("甲"), person("乙"), person("甲")} << QList<int>{2} << QList<int>{name};
        // 甲 left 2025-06-30, before Today, so a second 甲 is allowed.
        QTest::newRow("name of a leaver may return")
            << Employees{withDates(person("甲"), QDate(2020, 1, 1), {}, QDate(2025, 6, 30)), person("甲")}
            << QList<int>{} << QList<int>{};
        // Leaving 2027-01-31, after Today, the first 甲 still counts as employed.
        QTest::newRow("name leaving later still clashes")
            << Employees{withDates(person("甲"), {}, {}, QDate(2027, 1, 31)), person("甲")} << QList<int>{1}
            << QList<int>{name};
        // Empty numbers never clash: the empty 工号 of 丙 and 丁 and the empty 考勤号 of 乙 and 丁 pass,
        // while the repeated 001 and 7 flag the later rows.
        QTest::newRow("staff and clock numbers unique where set")
            << Employees{person("甲", "001", "7"), person("乙", "001", ""), person("丙", "", "7"),
                         person("丁")}
            << QList<int>{1, 2} << QList<int>{staff, clock};
        // " 001 " clashes with 001, so numbers are compared trimmed, and a leaver's number stays
        // taken.
        QTest::newRow("numbers clash even for leavers")
            << Employees{withDates(person("甲", "001"), {}, {}, QDate(2020, 1, 1)), person("乙", " 001 ")}
            << QList<int>{1} << QList<int>{staff};
        QTest::newRow("leaving before joining")
            << Employees{withDates(person("甲"), QDate(2026, 3, 1), {}, QDate(2026, 2, 28))} << QList<int>{0}
            << QList<int>{left};
        // Equal joining and leaving days are allowed; only leaving strictly earlier is flagged.
        QTest::newRow("joining and leaving the same day")
            << Employees{withDates(person("甲"), QDate(2026, 3, 1), {}, QDate(2026, 3, 1))} << QList<int>{}
            << QList<int>{};
        // A 参加工作 date one day after joining is flagged at StartedWork.
        QTest::newRow("started work after joining")
            << Employees{withDates(person("甲"), QDate(2026, 3, 1), QDate(2026, 3, 2), {})} << QList<int>{0}
            << QList<int>{started};
    }
    void problems()
    {
        QFETCH(Employees, employees);
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, fields);
        const QVector<EmployeeProblem> found = CheckEmployees(employees, Today);
        QList<int> foundRows;
        QList<int> foundFields;
        for (const EmployeeProblem& p : found) {
            foundRows << p.row;
            foundFields << int(p.field);
            // Every problem carries a message.
            QVERIFY(!p.message.isEmpty());
        }
        QCOMPARE(foundRows, rows);
        QCOMPARE(foundFields, fields);
    }

    void clashNamesTheEarlierRow()
    {
        const QVector<EmployeeProblem> found =
            CheckEmployees({person("甲", "001"), person("乙", "001")}, Today);
        QCOMPARE(found.size(), 1);
        // Rows in the message count from 1: the earlier row 0 is named 第 1 行.
        QCOMPARE(found.first().message, QStringLiteral("工号“001”与第 1 行重复"));
    }

    // The months an employee is listed in run from the month of joining to the month of leaving.
    void listedMonths()
    {
        // Joining on the last day of March and leaving on the first of May still lists 甲 for the
        // whole of March and the whole of May.
        const Employee e = withDates(person("甲"), QDate(2026, 3, 31), {}, QDate(2026, 5, 1));
        QVERIFY(!e.listedInMonth(QDate(2026, 2, 28)));
        QVERIFY(e.listedInMonth(QDate(2026, 3, 1)));
        QVERIFY(e.listedInMonth(QDate(2026, 5, 31)));
        QVERIFY(!e.listedInMonth(QDate(2026, 6, 1)));
        // With no dates an employee is listed in any month.
        QVERIFY(person("乙").listedInMonth(QDate(1999, 1, 1)));
        // A period is checked by its days: 2026-02-26 to 03-31 includes the joining day, while
        // 05-02 to 05-25, though inside a listed month, begins after the leaving day.
        QVERIFY(e.listedInPeriod(QDate(2026, 2, 26), QDate(2026, 3, 31)));
        QVERIFY(!e.listedInPeriod(QDate(2026, 5, 2), QDate(2026, 5, 25)));
    }
};

QTEST_GUILESS_MAIN(EmployeeRulesTest)
#include "EmployeeRulesTest.moc"
