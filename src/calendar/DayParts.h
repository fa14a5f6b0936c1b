#pragma once

// Marking a whole day or one half of it (widget-free): what a day becomes when its morning
// (上午), its afternoon (下午) or all of it (全天) is marked, and the change that stores it.

#include "legend/LeaveKinds.h"
#include "store/DayMark.h"
#include "store/DayStore.h"

#include <QString>

namespace vantrel
{

enum class DayPart { Whole, Morning, Afternoon };

// The day `current` becomes when `part` of it takes `mark`: 全天 replaces both halves; a half
// keeps the other as it was (a whole day's value stays on the other half). Halves that end up
// alike make a whole day again. A cleared half (status 0) holds no kind.
DayMark MarkDayPart(const DayMark& current, DayPart part, HalfMark mark);

// The change that stores `mark` for `employee` on `day`, leaving the remark as it is.
DayChange ChangeOfMark(const QString& employee, const QDate& day, const DayMark& mark);

// The short mark of kind `kind` among `kinds`: its name's first character; empty for none or
// a kind no longer known.
QString MarkOfKind(const LeaveKinds& kinds, int kind);

} // namespace vantrel
