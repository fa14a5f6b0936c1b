// The main window's employee list on real widgets: the employees listed in the shown month of the
// chosen department, the chosen employee kept or replaced as the list changes, and the department
// choice waiting for the login.

#include "CalendarFixture.h"

#include "admin/WelcomePanel.h"
#include "model/AttendanceBook.h"
#include "support/TestDatabase.h"

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// 甲 and 丙 in 财务 all along; 乙 (no department) joins on 10 April 2015; 丁 in 后勤 left on
// 20 February 2015. Today is 11 March 2015.
bool startWithEmployees(TestApp& app)
{
    if (!app.start())
        return false;
    app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n丙\r\n丁\r\n")});
    AttendanceBook& book = *app.window().book();
    book.load(nullptr);
    Employees employees;
    for (Employee employee : book.employees()) {
        if (employee.name == QStringLiteral("甲") || employee.name == QStringLiteral("丙"))
            employee.department = QStringLiteral("财务");
        else if (employee.name == QStringLiteral("乙"))
            employee.hired = QDate(2015, 4, 10);
        else if (employee.name == QStringLiteral("丁")) {
            employee.department = QStringLiteral("后勤");
            employee.left = QDate(2015, 2, 20);
        } else
            continue;
        employees.append(employee);
    }
    QString error;
    return book.changeEmployees(book.employees(), employees, nullptr, &error);
}

QStringList choices(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

void chooseDepartment(TestApp& app, const QString& department)
{
    QComboBox* departments = app.window().departmentList();
    const int index = departments->findText(department);
    QVERIFY2(index >= 0, qPrintable(department));
    departments->setCurrentIndex(index);
    app.tasks.runPending();
}

} // namespace

class ListedEmployeesTest : public QObject
{
    Q_OBJECT
private slots:
    void listsTheMonthsEmployeesOfTheDepartment_data();
    void listsTheMonthsEmployeesOfTheDepartment();
    void chosenEmployeeFollowsTheList();
};

void ListedEmployeesTest::listsTheMonthsEmployeesOfTheDepartment_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("this month") << "2015年03月"
                                << "全部部门" << QStringList{"甲", "丙"};
    QTest::newRow("the joiner from the month of joining") << "2015年04月"
                                                          << "全部部门" << QStringList{"甲", "乙", "丙"};
    QTest::newRow("the leaver up to the month of leaving") << "2015年02月"
                                                           << "全部部门" << QStringList{"甲", "丙", "丁"};
    QTest::newRow("one department") << "2015年04月"
                                    << "财务" << QStringList{"甲", "丙"};
    QTest::newRow("the leaver's department in the month of leaving") << "2015年02月"
                                                                     << "后勤" << QStringList{"丁"};
    QTest::newRow("the leaver's department afterwards") << "2015年03月"
                                                        << "后勤" << QStringList{};
}

void ListedEmployeesTest::listsTheMonthsEmployeesOfTheDepartment()
{
    QFETCH(QString, month);
    QFETCH(QString, department);
    QFETCH(QStringList, listed);
    TestApp app;
    QVERIFY(startWithEmployees(app));
    UnlockMainWindow(app.window());
    QComboBox* departments = app.window().departmentList();
    QCOMPARE(departments->objectName(), QStringLiteral("departmentList"));
    QCOMPARE(choices(departments), (QStringList{"全部部门", "财务", "后勤"}));
    chooseDepartment(app, department);
    showMonth(app, month);
    QCOMPARE(test::ItemTexts(app.window().employeeList()), listed);
}

void ListedEmployeesTest::chosenEmployeeFollowsTheList()
{
    TestApp app;
    QVERIFY(startWithEmployees(app));
    MainWindow& window = app.window();
    // Before the login the choice takes no clicks, as the list does not.
    QVERIFY(!window.departmentList()->isEnabled());
    QCOMPARE(test::ItemTexts(window.employeeList()), (QStringList{"甲", "丙"}));

    chooseEmployee(app, QStringLiteral("丙"));
    QVERIFY(window.departmentList()->isEnabled());
    // Still listed: still chosen, whatever the month or department.
    showMonth(app, QStringLiteral("2015年04月"));
    chooseDepartment(app, QStringLiteral("财务"));
    QCOMPARE(window.calendar().employee(), QStringLiteral("丙"));
    QCOMPARE(window.employeeList()->currentItem()->text(), QStringLiteral("丙"));

    // No longer listed: the first listed employee is chosen, the calendar showing that one.
    showMonth(app, QStringLiteral("2015年02月"));
    chooseDepartment(app, QStringLiteral("后勤"));
    QCOMPARE(window.calendar().employee(), QStringLiteral("丁"));
    QVERIFY(window.windowTitle().endsWith(QStringLiteral("丁")));
    QVERIFY(window.welcomePanel()->isHidden());

    // Nobody listed: nobody chosen, the welcome panel back over the calendar.
    showMonth(app, QStringLiteral("2015年03月"));
    QCOMPARE(window.employeeList()->count(), 0);
    QVERIFY(window.calendar().employee().isEmpty());
    QVERIFY(!window.welcomePanel()->isHidden());

    // A change of the employees: a new department shows in the choice, the list follows.
    AttendanceBook& book = *window.book();
    Employees employees = book.employees();
    for (Employee& employee : employees) {
        if (employee.name == QStringLiteral("甲"))
            employee.department = QStringLiteral("后勤");
        if (employee.name == QStringLiteral("丙"))
            employee.department = QStringLiteral("仓库");
    }
    QString error;
    QVERIFY2(book.changeEmployees(book.employees(), employees, nullptr, &error), qPrintable(error));
    QCOMPARE(choices(window.departmentList()), (QStringList{"全部部门", "后勤", "仓库"}));
    QCOMPARE(window.departmentList()->currentText(), QStringLiteral("后勤"));
    QCOMPARE(test::ItemTexts(window.employeeList()), QStringList{"甲"});
}

QTEST_MAIN(ListedEmployeesTest)
#include "ListedEmployeesTest.moc"
