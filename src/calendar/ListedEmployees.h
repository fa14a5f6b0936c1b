#pragma once

// The main window's employee list: the employees listed in the month the calendar shows (from the
// month of joining to the month of leaving) of the department chosen above the list (全部部门:
// every department), in list order.

namespace vantrel
{

class MainWindow;

// Lists the employees of the shown month (today's while no month is shown yet) and department.
// The chosen employee stays chosen while listed; when no longer listed, the first listed employee
// is chosen instead (nobody when the list is empty). Without a chosen employee nobody is chosen.
void ShowListedEmployees(MainWindow& window);
// Fills the department choice with 全部部门 and the book's departments, keeping the chosen one
// while it exists.
void FillDepartmentChoice(MainWindow& window);
// Wires the department choice (usable once the administrator has logged in), the month list and
// the book's changes of the employees to the list.
void AttachListedEmployees(MainWindow& window);

} // namespace vantrel
