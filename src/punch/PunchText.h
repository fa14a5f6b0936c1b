#pragma once

// The dates and times punch files write, read from text or from a spreadsheet cell: dates as
// 2026-11-03, 2026/11/3, 2026年11月3日 or 26-11-03 星期二; times as 8:58, 08:58 or 08:58:30;
// date-times as a date and a time with a space or T between them; several times run together in
// one cell (08:5818:02) or set apart by spaces and line breaks. Widget-free.

#include "tables/Table.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVector>

namespace vantrel
{

// The date `text` shows, a weekday after it allowed; null when it shows none. Two-digit years
// are of this century.
QDate PunchDate(QStringView text);

// The time of day `text` shows ("次日 01:02", the next day's, is not one); null when none.
QTime PunchTime(QStringView text);

// The date and time `text` shows; invalid when it shows none.
QDateTime PunchDateTime(QStringView text);

// The times of day in one cell, in the order written. False when anything in it is no time.
bool SplitPunchTimes(QStringView text, QVector<QTime>* times);

// Whether a time cell says there was no punch: empty, a dash, 未打卡 or 无.
bool IsNoPunchText(QStringView text);

// Who punched, as a cell or field names them: without the spaces and the invisible marks (a byte
// order mark, zero-width spaces) around it.
QString PunchWho(QStringView text);

// A column header's text without spaces or line breaks, as headers are matched.
QString CompactHeaderText(const QString& text);

// A spreadsheet cell as a date: a cell stored as a date, else its text.
QDate CellDate(const TableCell& cell);

// A spreadsheet cell as a time of day: a number below 1 is a fraction of a day (a time-formatted
// cell), else its text. `nextDay` (when given) tells whether the text said 次日 (the next day).
QTime CellTime(const TableCell& cell, bool* nextDay = nullptr);

// A spreadsheet cell as a date and time: a number stored as a date keeps its fraction of a day,
// else its text.
QDateTime CellDateTime(const TableCell& cell);

} // namespace vantrel
