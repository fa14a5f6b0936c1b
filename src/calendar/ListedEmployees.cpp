/*
 * Keeps the main window's employee list and department choice in line with the book, the shown
 * month and the chosen department. ShowListedEmployees asks the book for the employees of the
 * month's period and department, refills the list only when the names differ, and keeps or
 * replaces the calendar's chosen employee. The department choice is rebuilt from the book, keeping
 * its selection by name. Both follow the book's employee changes, and the list also follows the
 * month list and the department choice.
 */
#include "calendar/ListedEmployees.h"

#include "app/MainWindow.h"
#include "calendar/MonthCalendar.h"
#include "calendar/MonthGrid.h"
#include "calendar/Selection.h"
#include "employees/Departments.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/Clock.h"
#include "roster/EmployeeList.h"

#include <QComboBox>
#include <QListWidget>

namespace vantrel
{
namespace
{

QString chosenDepartment(const MainWindow& window)
{
    const QComboBox* departments = window.departmentList();
    // Index 0 is the 全部部门 item, passed on as an empty department.
    return departments->currentIndex() > 0 ? departments->currentText() : QString();
}

// The names to list: the shown month's employees of the chosen department.
QStringList listedNames(MainWindow& window)
{
    QDate first = FirstDayOfMonthText(window.monthList()->currentText());
    if (!first.isValid()) {
        const QDate today = platform::Clock::currentDate();
        first = QDate(today.year(), today.month(), 1);
    }
    QStringList names;
    for (const Employee& employee :
         window.book()->employeesInPeriod(first, first.addMonths(1).addDays(-1), chosenDepartment(window)))
        names.append(employee.name);
    return names;
}

QStringList shownNames(const QListWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    return names;
}

} // namespace

void ShowListedEmployees(MainWindow& window)
{
    if (!window.book())
        return;
    QListWidget* list = window.employeeList();
    const QStringList names = listedNames(window);
    // An unchanged list is left alone, keeping its current row and sending no row signals.
    if (names == shownNames(list))
        return;
    FillEmployeeList(list, names);
    const QString& chosen = window.calendar().employee();
    if (chosen.isEmpty())
        return;
    // indexOf gives -1 when the chosen employee is no longer listed.
    const int row = names.indexOf(chosen);
    if (!names.isEmpty()) {
        // With the list's signals blocked, setting the row chooses nobody by itself; row -1
        // becomes 0, the first listed name.
        const QSignalBlocker blocker(list);
        list->setCurrentRow(std::max(row, 0));
    }
    // Another employee (the first listed) or nobody is chosen now: the calendar or the welcome
    // panel follows.
    if (row < 0)
        ChooseSelectedEmployee(list, window.calendar());
}

void FillDepartmentChoice(MainWindow& window)
{
    QComboBox* departments = window.departmentList();
    const QString chosen = chosenDepartment(window);
    // Signals are blocked while items are replaced, so the passing index changes during clearing
    // and refilling do not relist employees.
    const QSignalBlocker blocker(departments);
    departments->clear();
    departments->addItem(AllDepartmentsTitle);
    if (window.book())
        departments->addItems(window.book()->departments());
    // findText gives -1 when the department is gone, which falls back to 全部部门 at index 0.
    departments->setCurrentIndex(std::max(0, departments->findText(chosen)));
}

void AttachListedEmployees(MainWindow& window)
{
    QComboBox* departments = window.departmentList();
    FillDepartmentChoice(window);
    departments->setEnabled(window.session().isLoggedIn());
    // The choice is usable only while logged in, and follows each change of login.
    QObject::connect(&window.session(), &Session::loggedInChanged, departments, &QWidget::setEnabled);
    QObject::connect(departments, &QComboBox::currentIndexChanged, &window,
                     [&window] { ShowListedEmployees(window); });
    QObject::connect(window.monthList(), &QComboBox::currentIndexChanged, &window,
                     [&window] { ShowListedEmployees(window); });
    // Without a book, employee changes are not followed.
    if (AttendanceBook* book = window.book()) {
        QObject::connect(book, &AttendanceBook::employeesChanged, &window, [&window] {
            FillDepartmentChoice(window);
            ShowListedEmployees(window);
        });
    }
}

} // namespace vantrel
