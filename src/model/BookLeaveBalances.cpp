// The leave balances of a year (假期余额), read from the employees' stored days.

#include "model/AttendanceBook.h"

#include "leave/LeaveYear.h"

namespace vantrel
{

bool AttendanceBook::readLeaveYears(const Employees& employees, int year, const QDate& asOf,
                                    QVector<LeaveYear>* years, QString* error) const
{
    years->clear();
    QStringList names;
    QHash<QString, int> placeOf;
    for (const Employee& employee : employees) {
        if (!placeOf.contains(employee.name)) {
            placeOf.insert(employee.name, int(names.size()));
            names.append(employee.name);
        }
    }
    const QDate first = LeaveReadFirst(year);
    QVector<QVector<MarkedDay>> days(names.size());
    const auto take = [&days, &first](const PeriodRecord& record) {
        const DayMark mark = record.mark();
        if (mark.morning.kind > 0 || mark.morning.status > 0 || mark.split())
            days[record.employee].append({first.addDays(record.day), mark});
    };
    if (!ReadStoredDays(m_db, names, first, LeaveReadLast(year), take, error))
        return false;
    years->reserve(employees.size());
    for (const Employee& employee : employees)
        years->append(LeaveYearOf(employee, year, m_leaveRules, m_leaveKinds, m_holidays,
                                  days[placeOf.value(employee.name)], asOf));
    return true;
}

} // namespace vantrel
