#include "model/AttendanceBook.h"

#include "holidays/HolidayStore.h"
#include "model/SheetMonth.h"
#include "store/RecordSet.h"

#include <algorithm>

namespace vantrel
{

AttendanceBook::AttendanceBook(QSqlDatabase db, QObject* parent) : QObject(parent), m_db(db) {}

void AttendanceBook::setRoster(const QStringList& names)
{
    if (names == m_roster)
        return;
    m_roster = names;
    emit rosterChanged();
}

void AttendanceBook::setLegend(const LegendEntries& legend)
{
    if (legend == m_legend)
        return;
    m_legend = legend;
    emit legendChanged();
}

bool AttendanceBook::reloadHolidays(QString* error)
{
    if (!LoadHolidayCalendar(m_db, &m_holidays, error))
        return false;
    emit holidaysChanged();
    return true;
}

bool AttendanceBook::storeHolidays(const QList<Holiday>& holidays, QString* error)
{
    if (!StoreHolidays(m_db, holidays, error))
        return false;
    for (const Holiday& holiday : holidays)
        m_holidays.insert(holiday);
    emit holidaysChanged();
    return true;
}

bool AttendanceBook::removeHoliday(const QDate& day, QString* error)
{
    if (!RemoveHoliday(m_db, day, error))
        return false;
    m_holidays.remove(day);
    emit holidaysChanged();
    return true;
}

bool AttendanceBook::storeWeekend(const Weekend& weekend, QString* error)
{
    if (!StoreOption(m_db, WeekendOption, WeekendText(weekend), error))
        return false;
    m_holidays.setWeekend(weekend);
    emit holidaysChanged();
    return true;
}

bool AttendanceBook::readMonth(const QDate& anyDay, SheetMonth* month, QString* error) const
{
    SheetMonth read(m_roster, anyDay);
    const auto take = [&read](const PeriodRecord& record) { read.setStored(record); };
    if (!ReadStoredDays(m_db, read.employees(), read.first(), read.last(), take, error))
        return false;
    *month = std::move(read);
    return true;
}

bool AttendanceBook::readDay(const QString& employee, const QDate& day, DayValue* value, QString* error) const
{
    QVector<DayValue> values;
    if (!ReadDayValues(m_db, {employee}, day, day, &values, error))
        return false;
    *value = values.isEmpty() ? DayValue{employee, day, {}, {}, false} : values.last();
    return true;
}

bool AttendanceBook::setDays(const QVector<DayChange>& changes, QString* error)
{
    if (changes.isEmpty())
        return true;
    StoreFailure failure;
    if (!StoreDayChanges(m_db, changes, &failure)) {
        const bool plain = failure.fault == StoreFault::None || failure.fault == StoreFault::Other;
        Fail(error, plain ? failure.detail : StoreFaultText(failure));
        if (failure.fault == StoreFault::Damaged)
            emit damageReported();
        return false;
    }
    QStringList employees;
    QDate first = changes.first().day;
    QDate last = first;
    for (const DayChange& change : changes) {
        if (employees.isEmpty() || employees.last() != change.employee)
            employees.append(change.employee);
        first = std::min(first, change.day);
        last = std::max(last, change.day);
    }
    employees.removeDuplicates();
    emit daysStored(changes);
    emit daysChanged(employees, first, last);
    return true;
}

void AttendanceBook::reload()
{
    emit reloaded();
}

} // namespace vantrel
