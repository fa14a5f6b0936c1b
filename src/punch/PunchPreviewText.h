#pragma once

// What the punch import's preview says in words: the summary of a plan and the days it proposes as
// the days' table shows them. Widget-free.

#include "legend/LegendStore.h"
#include "punch/PunchImport.h"

namespace vantrel
{

// "2026-11-01 至 2026-11-30（2026年11月）：新打卡 12 次，已导入过 3 次；将标记 5 天，其中 1
// 天与手工记录冲突。"
QString PunchPlanSummary(const PunchImportPlan& plan);

// The first `shown` refused lines: "第 3 行：……；第 5 行：……", with "……" after when there are more.
QString RefusedLinesText(const QVector<RefusedLine>& refused, int shown = 3);

// The months from `first` to `last`: "2026年11月、2026年12月".
QString CoveredMonthsText(const QDate& first, const QDate& last);

// A legend category's caption for the table ("（无）" for 0).
QString CategoryCaption(const LegendEntries& legend, int status);

// The day's key among the days of a plan: its employee and date.
QString ProposedDayKey(const QString& employee, const QDate& day);

} // namespace vantrel
