#pragma once

#include "store/DayStore.h"

#include <QDate>
#include <QStringList>

class QComboBox;

namespace vantrel
{

class MainWindow;

// Fills a month list with every month of the list's range and makes item `current` current;
// the list is disabled while it is filled.
void FillMonthListBox(QComboBox* list, const QDate& today, int current);
// Steps a month list: +1 (the up arrow) one month back, -1 one month forward; nothing past either
// end. True when the current item moved.
bool StepMonthListBox(QComboBox* list, int step);

// Fills the month list and draws the current month (run as a background task at start-up).
void FillMonthList(MainWindow& window);
// Wires the employee list, month list, spinner, day cells and remark timer.
void AttachCalendar(MainWindow& window);

// Draws the month of the month list for the chosen employee: every day in its cell, captioned
// with its number and painted in its stored category's colour (white without one). A month that
// cannot be read is not shown as empty: its days stay hidden and the user is told why.
void DrawMonth(MainWindow& window);
// Paints the cells of the chosen employee's shown days whose status `changes` (just stored) set,
// without reading the month again.
void TakeStoredChanges(MainWindow& window, const QVector<DayChange>& changes);
// Queues a drawing behind any running one; the last to run shows the current month and employee.
void RequestDrawing(MainWindow& window);

// Whether the calendar shows one of these employees' days between first and last.
bool ShowsDays(MainWindow& window, const QStringList& employees, const QDate& first, const QDate& last);

// The date shown by day cell i (1..38) of the current month; invalid when it shows none.
QDate DateOfCell(MainWindow& window, int cell);

} // namespace vantrel
