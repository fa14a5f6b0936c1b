#pragma once

// A day's mark in words, for a cell's tool tip (widget-free): "请假·事假" for a whole day with a
// kind of leave, "上午 请假·事假，下午 正常上班" for a split day.

#include "legend/LeaveKinds.h"
#include "legend/LegendStore.h"
#include "store/DayMark.h"

namespace vantrel
{

// The words for `mark` with the legend's captions and the kinds' names; empty for a whole day
// without a kind (its colour says it all) and for a day without any mark.
QString DayMarkText(const DayMark& mark, const LegendEntries& legend, const LeaveKinds& kinds);

} // namespace vantrel
