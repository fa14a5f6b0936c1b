#pragma once

class QListWidget;

namespace vantrel
{

class MonthCalendar;

// The selected name of the employee list becomes the calendar's chosen employee (none while
// nothing is selected): the calendar replaces the welcome panel, or the panel returns.
void ChooseSelectedEmployee(const QListWidget* list, MonthCalendar& calendar);

// Wires the employee list's clicks: a left click anywhere in the list chooses the clicked name, a
// click on the empty area clears the choice; a current item moved by the keyboard is chosen too.
void AttachEmployeeChoice(QListWidget* list, MonthCalendar& calendar);

} // namespace vantrel
