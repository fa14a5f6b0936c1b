#pragma once

// The team sheet's read of a pay period: every employee listed in it, with the stored days.
// Widget-free.

#include <QDate>
#include <QString>

namespace vantrel
{

class AttendanceBook;
class SheetMonth;

// The days from `first` to `last` of every employee listed in them (only those of `department`
// unless it is empty), read in one query; false with the reason when they cannot be read.
bool ReadSheetPeriod(const AttendanceBook& book, const QDate& first, const QDate& last, SheetMonth* month,
                     QString* error, const QString& department = {});

} // namespace vantrel
