#pragma once

// Marking the team sheet's selected days, whole or by halves (widget-free).

#include "calendar/DayParts.h"
#include "model/SheetMonth.h"

namespace vantrel
{

class HolidayCalendar;

// The changes that give `part` of each of `cells` the mark `mark`, each day from what `month`
// holds (a half keeps the other); with `workdaysOnly`, days off are skipped. Cells outside the
// month are ignored.
QVector<DayChange> MarkChanges(const SheetMonth& month, const QVector<SheetCell>& cells, DayPart part,
                               const HalfMark& mark, const HolidayCalendar* workdaysOnly);

} // namespace vantrel
