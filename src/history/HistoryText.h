#pragma once

// The history's rows in words, as the windows show them and the exports write them.

#include "history/HistoryEntry.h"
#include "legend/LeaveKinds.h"
#include "legend/LegendStore.h"

#include <QStringList>

namespace vantrel
{

// What the words of values need to know: the legend's captions and the kinds of leave.
struct HistoryWords {
    LegendEntries legend;
    LeaveKinds kinds;
};

// 时间, 账户, 电脑, 类别, 对象, 原值, 新值
QStringList HistoryHeaders();
// The cells of one row in the order of HistoryHeaders; the time in local time.
QStringList HistoryCells(const HistoryEntry& entry, const HistoryWords& words);
// The changed item ("张三 2026-11-03", "图例 3", "设置 weekend").
QString HistoryItemText(const HistoryChange& change);
// A value in words; "（无）" for none.
QString HistoryValueText(const HistoryChange& change, const QString& value, const HistoryWords& words);
// The local time a row shows.
QString HistoryTimeText(const QDateTime& at);

} // namespace vantrel
