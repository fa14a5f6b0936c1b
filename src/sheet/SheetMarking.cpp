/*
 * Builds one DayChange per selected cell by applying MarkDayPart to the mark the month already
 * holds, skipping cells outside the month and, when a calendar is given, days off.
 */
#include "sheet/SheetMarking.h"

#include "holidays/HolidayCalendar.h"

namespace vantrel
{

QVector<DayChange> MarkChanges(const SheetMonth& month, const QVector<SheetCell>& cells, DayPart part,
                               const HalfMark& mark, const HolidayCalendar* workdaysOnly)
{
    QVector<DayChange> changes;
    changes.reserve(cells.size());
    for (const SheetCell& cell : cells) {
        // Out-of-range cells are dropped without notice. Duplicate cells are not merged and yield
        // one change each.
        if (cell.row < 0 || cell.row >= month.rows() || cell.day < 0 || cell.day >= month.days())
            continue;
        const QDate date = month.dateOf(cell.day);
        if (workdaysOnly && workdaysOnly->isDayOff(date))
            continue;
        // The cell's current mark is the starting point, so marking a half keeps whatever the
        // other half holds.
        const DayMark marked = MarkDayPart(month.at(cell.row, cell.day).mark(), part, mark);
        changes.append(ChangeOfMark(month.employees()[cell.row], date, marked));
    }
    return changes;
}

} // namespace vantrel
