#pragma once

// The month lists of the windows (the main calendar, statistics, summary, team sheet): every month
// of the list's range (MonthGrid.h), one item at a time.

#include <QDate>

class QComboBox;

namespace vantrel
{

// Fills a month list with every month of the list's range and makes item `current` current;
// the list is disabled while it is filled.
void FillMonthListBox(QComboBox* list, const QDate& today, int current);
// Steps a month list: +1 (the up arrow) one month back, -1 one month forward; nothing past either
// end. True when the current item moved.
bool StepMonthListBox(QComboBox* list, int step);

} // namespace vantrel
