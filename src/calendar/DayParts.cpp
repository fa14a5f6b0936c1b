/*
 * Works out what a day becomes when a whole day or one half is marked, the stored change for it,
 * and a leave kind's short mark.
 */
#include "calendar/DayParts.h"

namespace vantrel
{
DayMark MarkDayPart(const DayMark& current, DayPart part, HalfMark mark)
{
    if (mark.status == 0)
        mark.kind = 0;
    DayMark result;
    if (part == DayPart::Whole) {
        result.morning = mark;
        return result;
    }
    HalfMark morning = current.morning;
    // A day without a separate afternoon has its morning on both halves, so marking one half keeps
    // the other at the whole day's value: morning 3 marked Morning 5 gives morning 5, afternoon 3.
    HalfMark afternoon = current.afternoon.value_or(current.morning);
    (part == DayPart::Morning ? morning : afternoon) = mark;
    result.morning = morning;
    // Equal halves leave the afternoon unset, which stores a whole day again.
    if (morning != afternoon)
        result.afternoon = afternoon;
    return result;
}

DayChange ChangeOfMark(const QString& employee, const QDate& day, const DayMark& mark)
{
    DayChange change{employee, day, mark.morning.status, std::nullopt};
    change.kind = mark.morning.kind;
    change.afternoon = mark.afternoon;
    return change;
}

QString MarkOfKind(const LeaveKinds& kinds, int kind)
{
    if (kind == 0)
        return {};
    for (const LeaveKind& known : kinds) {
        if (known.id == kind)
            return KindMark(known.name);
    }
    return {};
}

} // namespace vantrel
