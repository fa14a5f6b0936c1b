#pragma once

// The employees as stored: table `employees` (schema version 6), one row per person in list order
// (`list_order`), dates as DateKeys, 工号 and 考勤号 NULL when not set (unique where set). The
// roster text (`namess`) is kept written beside it in its old form, so that an older version
// opening the file still sees its roster. Widget-free; on failure false with the reason.

#include "employees/Employee.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

class QSqlError;

namespace vantrel
{

// Schema step 6, inside the caller's transaction: the table and its indexes, and one employee per
// distinct name of the stored roster text, in roster order.
bool CreateEmployeeTable(QSqlDatabase db, QSqlError* error);

// The stored employees in list order.
bool ReadEmployees(QSqlDatabase db, Employees* employees, QString* error);

// The roster text an older version reads: each name of an employee employed on `today`, followed
// by CR LF, in list order.
QString RosterTextOf(const Employees& employees, const QDate& today);

// The names of `rosterNames` that no employee of `employees` has, in roster order, once each (the
// names an older version added to the roster text).
QStringList NamesWithoutEmployee(const Employees& employees, const QStringList& rosterNames);

// A change of the list made from `expected` (what the editor started from).
struct EmployeeChange {
    EmployeeChange(Employees expectedList = {}, Employees changedList = {},
                   QVector<std::pair<QString, QString>> recordMoves = {})
        : expected(std::move(expectedList)), employees(std::move(changedList)), moves(std::move(recordMoves))
    {
    }

    Employees expected;
    Employees employees;
    // Records moved from the first name to the second in the same transaction: the renames of
    // employees not stored yet (id 0), which the rows cannot tell. They are moved together with
    // the stored rows' renames, so that a swap or a chain of names lands every record with its
    // person.
    QVector<std::pair<QString, QString>> moves;
};

// Stores `change.employees` in one transaction, provided the stored list is still
// `change.expected`; otherwise nothing is stored and `conflict` (when given) is set. Rows are
// matched by id: id 0 is inserted, a stored id missing from the list is deleted (the person's day
// records stay), a changed name moves the records to it (MoveEmployeeRecords). The list order is
// the index; the roster text is rewritten (RosterTextOf). A list that breaks the rules
// (CheckEmployees on `today`) is refused whole with the first problem's message.
bool StoreEmployeeChange(QSqlDatabase db, const EmployeeChange& change, const QDate& today, bool* conflict,
                         QString* error);

} // namespace vantrel
