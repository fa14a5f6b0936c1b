#pragma once

namespace vantrel {

class MainWindow;

// Fills the month list and draws the current month (run as a background task at start-up).
void FillMonthList(MainWindow& window);
// Wires the employee list, month list, spinner, day cells and remark timer.
void AttachCalendar(MainWindow& window);

} // namespace vantrel
