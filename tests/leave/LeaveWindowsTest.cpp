// The windows 设置 → 假期规则… and 假期余额: the rules shown and stored with 确定, a bad fixed number
// refused with a message; the balance of an employee and year, read anew when a day changes,
// opened from the main window, 员工档案 and the team sheet.

#include "employees/EmployeesWindow.h"
#include "leave/LeaveBalanceWindow.h"
#include "leave/LeaveRulesWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "support/TestApp.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The employee name is used for adding the employee, for finding the employee's row in tables and
// the sheet, and for checking that it appears in message texts.
const QString Zhang = QStringLiteral("张三");

// Returns the id that LeaveKindId finds for a kind name in the book's current list. The tests pass
// this id into day changes and compare it with the stored rules.
int kindNamed(const AttendanceBook& book, const QString& name)
{
    return LeaveKindId(book.leaveKinds(), name);
}

// The app logged in, with 张三 (working since 1990: 15 days a year) employed.
bool startWithZhang(TestApp& app)
{
    // If start fails, nothing is logged in or added, and the caller's QVERIFY reports the failure.
    if (!app.start())
        return false;
    app.window().session().logIn();
    AttendanceBook& book = *app.window().book();
    Employee zhang;
    zhang.name = Zhang;
    zhang.startedWork = QDate(1990, 5, 1);
    // changeEmployees is given the current list as the state before and that list plus 张三 as the
    // state after. Its result is the helper's result, so a refused change fails the test at once.
    return book.changeEmployees(book.employees(), book.employees() + Employees{zhang}, nullptr, nullptr);
}

// Collects, top to bottom, the text of each row whose check state is exactly Qt::Checked.
// Unchecked and partly checked rows are left out.
QStringList checkedTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            texts.append(list->item(row)->text());
    }
    return texts;
}

// Returns the first row whose column 0 text equals the name, or -1 if none matches. Every row must
// have an item in column 0.
int rowOf(const QTableWidget* table, const QString& name)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == name)
            return row;
    }
    return -1;
}

// The shown balance window of the main window (a closed one may linger until deleted).
LeaveBalanceWindow* shownBalance(MainWindow& window)
{
    // findChildren also returns balance windows that are closed but not yet deleted, so the first
    // visible one is the one returned.
    for (LeaveBalanceWindow* balance : window.findChildren<LeaveBalanceWindow*>()) {
        if (balance->isVisible())
            return balance;
    }
    return nullptr;
}

} // namespace

class LeaveWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void rulesAreShownAndStored()
    {
        TestApp app;
        QVERIFY(startWithZhang(app));
        MainWindow& window = app.window();
        AttendanceBook& book = *window.book();
        window.findChild<QAction*>(QStringLiteral("actionLeaveRules"))->trigger();
        auto* editor = window.findChild<LeaveRulesWindow*>();
        QVERIFY(editor && editor->isVisible());
        // With default rules, exactly one kind is checked in each list.
        QCOMPARE(checkedTexts(editor->annualKindsList()), QStringList{QStringLiteral("休假 · 年假")});
        QCOMPARE(checkedTexts(editor->bankKindsList()), QStringList{QStringLiteral("休假 · 调休")});

        editor->carryDaysBox()->setValue(5);
        editor->bankExpiryBox()->setValue(6);
        const int row = rowOf(editor->fixedDaysTable(), Zhang);
        QVERIFY(row >= 0);
        // Column 2 of the fixed-days table holds the fixed number. Text that is no number, such as
        // "二十", must be refused.
        editor->fixedDaysTable()->item(row, 2)->setText(QStringLiteral("二十"));
        // A refused accept shows one message naming the employee and stores nothing at all, not
        // even the carry days and expiry set just above. The stored rules stay equal to
        // default-constructed LeaveRules.
        QVERIFY(!editor->accept());
        QCOMPARE(app.messageBox.shown.size(), 1);
        QVERIFY(app.messageBox.shown.last().text.contains(Zhang));
        QCOMPARE(book.leaveRules(), LeaveRules());

        // The same editor is accepted once the text is a number. The spin box values set before
        // the refused accept are still there.
        editor->fixedDaysTable()->item(row, 2)->setText(QStringLiteral("20"));
        QVERIFY(editor->accept());
        const LeaveRules& stored = book.leaveRules();
        QCOMPARE(stored.carry.maxDays, 5);
        QCOMPARE(stored.bankExpiryMonths, 6);
        // annualKinds is dereferenced, so after accept it holds the ids of the checked annual
        // kinds, here only 年假.
        QCOMPARE(*stored.annualKinds, QVector<int>{kindNamed(book, QStringLiteral("年假"))});
        QCOMPARE(stored.fixedAnnualDays.size(), 1);
        // The employee id is given by the book, so the employee is found by name before
        // fixedDaysOf is checked.
        for (const Employee& employee : book.employees()) {
            if (employee.name == Zhang)
                QCOMPARE(stored.fixedDaysOf(employee.id), std::optional<int>(20));
        }
    }

    void balanceFollowsTheDays()
    {
        TestApp app;
        QVERIFY(startWithZhang(app));
        MainWindow& window = app.window();
        AttendanceBook& book = *window.book();
        const int annual = kindNamed(book, QStringLiteral("年假"));
        QString error;
        // Marks one day, 2015-03-02, with category 2 and the 年假 kind. That is one day used against
        // the year's balance.
        QVERIFY2(book.setDays({{Zhang, QDate(2015, 3, 2), 2, {}, annual}}, &error), qPrintable(error));

        LeaveBalanceWindow* balance = OpenLeaveBalance(book, &window, Zhang, 2015);
        QCOMPARE(balance->employeeBox()->currentText(), Zhang);
        // Work started on 1990-05-01, which gives 15 days for 2015. One day is used, so 15 − 1 =
        // 14 remain.
        QVERIFY2(balance->annualLabel()->text().contains(QStringLiteral("本年应休：15 天")),
                 qPrintable(balance->annualLabel()->text()));
        QVERIFY(balance->annualLabel()->text().contains(QStringLiteral("剩余：14 天")));
        QVERIFY(balance->explanationLabel()->text().contains(QStringLiteral("累计工作满 24 年")));
        // The used table has one row for each marked day, so one row so far.
        QCOMPARE(balance->usedTable()->rowCount(), 1);

        // Half a day more, from the calendar or anywhere: read anew.
        QVERIFY(book.setDays({{Zhang, QDate(2015, 3, 3), 1, {}, 0, HalfMark{2, annual}}}, &error));
        // No refresh call is made: the window follows the book's change by itself.
        QCOMPARE(balance->usedTable()->rowCount(), 2);
        // The half day shows as 0.5 in column 2, and the remainder drops to 14 − 0.5 = 13.5.
        QCOMPARE(balance->usedTable()->item(1, 2)->text(), QStringLiteral("0.5"));
        QVERIFY(balance->annualLabel()->text().contains(QStringLiteral("剩余：13.5 天")));

        // An employee without 参加工作日期: unknown, never 0.
        Employees employees = book.employees();
        // The change is made on a copy, so changeEmployees can be given both the old list and the
        // new one.
        for (Employee& employee : employees) {
            if (employee.name == Zhang)
                employee.startedWork = QDate();
        }
        QVERIFY(book.changeEmployees(book.employees(), employees, nullptr, &error));
        // With no start date, the entitlement and the remainder both read 未知 instead of a number.
        QVERIFY2(balance->annualLabel()->text().contains(QStringLiteral("本年应休：未知")),
                 qPrintable(balance->annualLabel()->text()));
        QVERIFY(balance->annualLabel()->text().contains(QStringLiteral("剩余：未知")));
    }

    // Marking leave beyond the balance in the team sheet asks first: 否 stores nothing, 是 stores it.
    void leaveBeyondTheBalanceAsksFirst()
    {
        TestApp app;
        QVERIFY(startWithZhang(app));
        MainWindow& window = app.window();
        AttendanceBook& book = *window.book();
        const int annual = kindNamed(book, QStringLiteral("年假"));
        // Fifteen days, January 1 to 15, use up the whole 15-day entitlement, so any further leave
        // makes the balance negative.
        QVector<DayChange> fifteen;
        for (int day = 1; day <= 15; ++day)
            fifteen.append({Zhang, QDate(2015, 1, day), 2, {}, annual});
        QString error;
        QVERIFY2(book.setDays(fifteen, &error), qPrintable(error));
        window.findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
        auto* sheet = window.findChild<SheetWindow*>();
        QVERIFY(sheet);
        // cell.row is -1 if the month shown has no row for 张三. Column 1 is the cell that the click
        // below selects, so markSelection acts on it.
        const SheetCell cell{sheet->month().rowOf(Zhang), 1};
        QVERIFY(cell.row >= 0);
        QTest::mouseClick(sheet->view()->viewport(), Qt::LeftButton, {}, sheet->view()->cellRect(cell).center());

        // No is tried before Yes, so when Yes is tried the half day is still unstored. Both passes
        // therefore report 15 − 15 − 0.5 = −0.5.
        for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
            app.messageBox.setNextAnswer(answer);
            const qsizetype shown = app.messageBox.shown.size();
            sheet->markSelection(DayPart::Morning, HalfMark{2, annual});
            QCOMPARE(app.messageBox.shown.size(), shown + 1);
            QVERIFY2(app.messageBox.shown.last().text.contains(QStringLiteral("年假余额将为 -0.5 天")),
                     qPrintable(app.messageBox.shown.last().text));
            DayValue value;
            QVERIFY(book.readDay(Zhang, sheet->month().dateOf(1), &value, &error));
            // The day is stored only when the question was answered Yes.
            QCOMPARE(value.stored, answer == platform::Answer::Yes);
        }
    }

    void openedFromTheMenuTheEmployeesAndTheSheet()
    {
        TestApp app;
        QVERIFY(startWithZhang(app));
        MainWindow& window = app.window();
        window.findChild<QAction*>(QStringLiteral("actionLeaveBalance"))->trigger();
        LeaveBalanceWindow* balance = shownBalance(window);
        QVERIFY(balance);
        // Once closed, this window may still be found by findChildren, which is why shownBalance
        // looks only at visible windows.
        balance->close();

        window.rosterButton()->click();
        auto* employees = window.findChild<EmployeesWindow*>();
        QVERIFY(employees);
        // The signal carries an employee name, and the balance window opens with that employee
        // chosen.
        emit employees->leaveBalanceRequested(Zhang);
        balance = shownBalance(window);
        QVERIFY(balance);
        QCOMPARE(balance->employeeBox()->currentText(), Zhang);
        QVERIFY(employees->findChild<QPushButton*>(QStringLiteral("假期余额")));

        window.findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
        auto* sheet = window.findChild<SheetWindow*>();
        QVERIFY(sheet);
        // Moving the open window to 2000 first makes the sheet button's effect visible: the click
        // must set the year to 2015.
        balance->showYear(2000);
        sheet->findChild<QPushButton*>(QStringLiteral("buttonLeaveBalance"))->click();
        QCOMPARE(balance->yearBox()->value(), 2015);
    }
};

QTEST_MAIN(LeaveWindowsTest)
#include "LeaveWindowsTest.moc"
