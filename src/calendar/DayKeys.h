#pragma once

// The calendar by keyboard: day cells take the focus, arrow keys move between days, Enter or
// Space opens the status menu at the cell, digits record a category, 0 or Delete clears, F2 edits
// the remark; with Alt a digit records the morning's category, with Ctrl the afternoon's (0
// clears that half). While the calendar is closed (no employee chosen, the welcome panel in front) the
// cells take neither the focus nor keys.

namespace vantrel
{

class MonthCalendar;

// Wires the keys of the calendar's day cells.
void AttachDayKeys(MonthCalendar& calendar);

} // namespace vantrel
