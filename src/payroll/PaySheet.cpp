/*
 * Lays out a SheetMonth for the employees listed in a period and takes each stored record of one
 * read into it.
 */
#include "payroll/PaySheet.h"

#include "model/AttendanceBook.h"
#include "model/SheetMonth.h"
#include "store/DayStore.h"

namespace vantrel
{

bool ReadSheetPeriod(const AttendanceBook& book, const QDate& first, const QDate& last, SheetMonth* month,
                     QString* error, const QString& department)
{
    SheetMonth read(book.employeesInPeriod(first, last, department), first, last);
    const auto take = [&read](const PeriodRecord& record) { read.setStored(record); };
    if (!ReadStoredDays(book.database(), read.employees(), read.first(), read.last(), take, error))
        return false;
    *month = std::move(read);
    return true;
}

} // namespace vantrel
