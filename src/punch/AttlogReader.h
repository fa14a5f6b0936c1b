#pragma once

// Reads the attendance log a time clock writes (often 1_attlog.dat): one punch a line, fields
// separated by tabs, the PIN (the 考勤号, often padded with spaces) and the date and time first,
// then the clock's in/out flag, how the person was verified and a work code. The flag is not to be
// trusted and is not read: the day's first punch is the arrival, its last the departure. Lines end
// in LF or CRLF; the text may be UTF-8 (with or without a byte order mark), GB18030 or UTF-16 with
// a byte order mark. Widget-free.

#include "punch/Punch.h"

#include <QByteArray>

namespace vantrel
{

PunchFile ReadAttlog(const QByteArray& bytes);

} // namespace vantrel
