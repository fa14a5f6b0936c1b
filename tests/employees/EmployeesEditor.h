#pragma once

// 员工档案 opened as the administrator opens it, and the user's ways of editing it.

#include "employees/EmployeesWindow.h"
#include "model/AttendanceBook.h"
#include "roster/EmployeeList.h"
#include "support/TestApp.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace vantrel::test
{

// Makes the names of `rosterText` (CR LF between them) the book's list, in place of the one held.
inline bool storeNames(TestApp& app, const QString& rosterText)
{
    AttendanceBook& book = *app.window().book();
    Employees employees;
    for (const QString& name : RosterNames(rosterText)) {
        Employee employee;
        employee.name = name;
        employees.append(employee);
    }
    QString error;
    if (book.changeEmployees(book.employees(), employees, nullptr, &error))
        return true;
    qWarning() << error;
    return false;
}

// The stored employees' names in list order.
inline QStringList employeeNames(const TestApp& app)
{
    return app.query("select name from employees order by list_order");
}

// 员工档案 as the administrator opens it, with the main window unlocked.
struct Editor {
    explicit Editor(TestApp& app) : app(app)
    {
        app.window().rosterButton()->setEnabled(true);
        app.window().rosterButton()->show();
        QTest::mouseClick(app.window().rosterButton(), Qt::LeftButton);
        window = app.window().findChild<EmployeesWindow*>();
    }
    QTableView* table() const { return window->table(); }
    QAbstractItemModel* shown() const { return table()->model(); }
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(name); }
    QComboBox* box(const char* name) const { return window->findChild<QComboBox*>(name); }
    QString status() const { return window->findChild<QLabel*>("状态栏")->text(); }
    // The names of the rows shown, in order.
    QStringList names() const
    {
        QStringList names;
        for (int row = 0; row < shown()->rowCount(); ++row)
            names << shown()->index(row, 0).data().toString();
        return names;
    }
    QRect cellRect(int row, int column) const { return table()->visualRect(shown()->index(row, column)); }
    void clickRow(int row) const
    {
        const QPoint point =
            row < 0 ? QPoint(5, table()->viewport()->height() - 5) : cellRect(row, 0).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, point);
    }
    // Types `text` into a text cell, as the user does: the cell's editor opens, takes the keys
    // and is closed with Enter; the edit is stored once the editor is gone.
    void type(int row, int column, const QString& text) const
    {
        const QModelIndex cell = shown()->index(row, column);
        table()->setCurrentIndex(cell);
        table()->edit(cell);
        QLineEdit* editor = nullptr;
        for (QLineEdit* open : table()->viewport()->findChildren<QLineEdit*>()) {
            if (open->isVisible())
                editor = open;
        }
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(text); // as typed (key clicks carry Latin-1 only)
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits on the next turn of the event loop, and the edit is stored on the one after.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Picks a date in a date cell's editor (a null date: the editor's first day, shown empty).
    void pickDate(int row, int column, const QDate& date) const
    {
        const QModelIndex cell = shown()->index(row, column);
        table()->setCurrentIndex(cell);
        table()->edit(cell);
        QDateEdit* editor = nullptr;
        for (QDateEdit* open : table()->viewport()->findChildren<QDateEdit*>()) {
            if (open->isVisible())
                editor = open;
        }
        QVERIFY(editor);
        editor->setDate(date.isValid() ? date : editor->minimumDate());
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Enabled states of 删除, 上移, 下移.
    QList<bool> states() const
    {
        return {button("删除")->isEnabled(), button("上移")->isEnabled(), button("下移")->isEnabled()};
    }
    QStringList stored() const { return app.query("select namelists from namess"); }
    QStringList mainList() const { return test::ItemTexts(app.window().employeeList()); }

    TestApp& app;
    EmployeesWindow* window = nullptr;
};

} // namespace vantrel::test
