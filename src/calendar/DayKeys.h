#pragma once

// The calendar by keyboard: day cells take the focus, arrow keys move between days, Enter or
// Space opens the status menu at the cell, digits record a category, 0 or Delete clears, F2 edits
// the remark. While the calendar is closed (no employee chosen, the welcome panel in front) the
// cells take neither the focus nor keys.

namespace vantrel
{

class CalendarState;
class MainWindow;

// The shown cell a move of `step` cells (±1 a day, ±7 a week) from cell `from` reaches; 0 when
// the move would leave the days of the month.
int NeighbourCell(const CalendarState& calendar, int from, int step);

// Whether the day cells take the focus, keys and presses: an employee is chosen and the welcome
// panel does not cover the calendar.
bool CalendarIsOpen(MainWindow& window);
// Lets the day cells take the focus only while the calendar is open; a cell holding the focus
// when it closes loses it.
void FitDayCellsToCalendar(MainWindow& window);

// Wires the day cells' keys and puts the main window's controls in reading order for Tab.
void AttachDayKeys(MainWindow& window);

} // namespace vantrel
