#pragma once

#include <QString>

namespace vantrel
{

class MainWindow;

// A left click anywhere in the employee list: the clicked name becomes the chosen employee and
// the calendar replaces the welcome panel; a click on the empty area clears the choice.
void SelectEmployee(MainWindow& window);
// An employee renamed in the roster: when that employee is the chosen one, the choice, the
// caption and the calendar follow the new name.
void FollowRenamedEmployee(MainWindow& window, const QString& from, const QString& to);
// A spinner step: +1 (up arrow) goes one month back, -1 (down arrow) one month forward.
void StepMonth(MainWindow& window, int step);

// Wires the employee list's clicks and the spinner.
void AttachSelection(MainWindow& window);

} // namespace vantrel
