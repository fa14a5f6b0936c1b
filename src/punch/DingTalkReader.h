#pragma once

// Reads the punch records an office attendance app (DingTalk) exports as XLSX: a header row, maybe
// below title rows, with columns such as 姓名, 工号, 部门, 考勤日期 and 打卡时间 (one punch a
// row), or a daily form with 上班1打卡时间, 下班1打卡时间, 上班2打卡时间 ... (a day's punches in
// one row). Dates as 2026-11-03 or 26-11-03 星期二; times as 08:58 (次日 01:02 for the next day)
// or full date-times; an empty, "--" or 未打卡 cell is no punch. The app's verdict (打卡结果, as
// 正常, 迟到 or 缺卡) is kept as text with the punch but not trusted. Widget-free.

#include "punch/Punch.h"
#include "tables/Table.h"

#include <QByteArray>

namespace vantrel
{

PunchFile ReadDingTalkPunches(const QByteArray& bytes);

// The punches of a table laid out as above; refused when it is not.
PunchFile DingTalkPunches(const Table& table);

} // namespace vantrel
