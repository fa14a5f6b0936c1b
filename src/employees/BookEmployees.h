#pragma once

// The employees as the book holds them, and storing a changed list through the book: the one
// place 员工档案 reads and writes them. Widget-free.

#include "employees/Employee.h"

namespace vantrel
{

class AttendanceBook;

// The book's employees in list order.
Employees BookEmployees(const AttendanceBook& book);

// Stores `employees`, edited from `expected` (what the window showed). A stored employee whose
// name changed takes the records along. When the stored list was changed meanwhile elsewhere,
// nothing is stored and `conflict` is set; without `conflict` the list replaces what is stored.
bool ChangeBookEmployees(AttendanceBook& book, const Employees& expected, const Employees& employees,
                         bool* conflict, QString* error);

// The rename a change makes: the name a stored employee had and has now (empty when none).
struct EmployeeRename {
    QString from;
    QString to;
};
QVector<EmployeeRename> RenamesOf(const Employees& expected, const Employees& employees);

} // namespace vantrel
