#include "model/SheetMonth.h"

#include "holidays/HolidayCalendar.h"
#include "stats/ReportModel.h"

namespace vantrel
{

SheetMonth::SheetMonth(const QStringList& roster, const QDate& anyDay)
    : m_first(anyDay.year(), anyDay.month(), 1), m_days(anyDay.daysInMonth())
{
    for (const QString& name : roster) {
        if (!m_rowOf.contains(name)) {
            m_rowOf.insert(name, rows());
            m_employees.append(name);
        }
    }
    makeCells();
}

SheetMonth::SheetMonth(const Employees& employees, const QDate& anyDay)
    : m_first(anyDay.year(), anyDay.month(), 1), m_days(anyDay.daysInMonth())
{
    for (const Employee& employee : employees) {
        if (!m_rowOf.contains(employee.name)) {
            m_rowOf.insert(employee.name, rows());
            m_employees.append(employee.name);
            m_staffNumbers.append(employee.staffNumber);
            m_departments.append(employee.department);
        }
    }
    makeCells();
}

void SheetMonth::makeCells()
{
    m_cells.resize(qsizetype(rows()) * m_days);
    m_rowTally.resize(rows());
    m_dayTally.fill(0, qsizetype(LegendCount) * m_days);
}

void SheetMonth::setDay(int row, int day, const SheetDay& value)
{
    SheetDay& cell = m_cells[qsizetype(row) * m_days + day];
    if (cell.category > 0) {
        --m_rowTally[row][std::size_t(cell.category - 1)];
        --m_dayTally[qsizetype(cell.category - 1) * m_days + day];
    }
    cell = value;
    if (cell.category > 0) {
        ++m_rowTally[row][std::size_t(cell.category - 1)];
        ++m_dayTally[qsizetype(cell.category - 1) * m_days + day];
    }
}

int SheetMonth::dayOf(const QDate& date) const
{
    const qint64 day = date.isValid() ? m_first.daysTo(date) : -1;
    return day >= 0 && day < m_days ? int(day) : -1;
}

void SheetMonth::apply(const QVector<DayValue>& values)
{
    for (const DayValue& value : values) {
        const int row = rowOf(value.employee);
        const int day = dayOf(value.day);
        if (row >= 0 && day >= 0)
            setDay(row, day, {CategoryOfStatus(value.statusText), value.stored, value.remark});
    }
}

void SheetMonth::setStored(const PeriodRecord& record)
{
    if (record.employee >= 0 && record.employee < rows() && record.day >= 0 && record.day < m_days)
        setDay(record.employee, record.day, {CategoryOfStatus(record.statusText), true, record.remark});
}

void SheetMonth::applyChanges(const QVector<DayChange>& changes)
{
    for (const DayChange& change : changes) {
        const int row = rowOf(change.employee);
        const int day = dayOf(change.day);
        if (row < 0 || day < 0)
            continue;
        // As stored: a new record without a status holds status 0, which counts for no category.
        SheetDay value = at(row, day);
        if (change.status)
            value.category = *change.status;
        else if (!value.stored)
            value.category = 0;
        if (change.remark)
            value.remark = *change.remark;
        value.stored = true;
        setDay(row, day, value);
    }
}

int SheetMonth::rowMarkedDays(int row) const
{
    int marked = 0;
    for (int day = 0; day < m_days; ++day)
        marked += at(row, day).category > 0 ? 1 : 0;
    return marked;
}

QVector<DayChange> SheetMonth::statusChanges(const QVector<SheetCell>& cells, int status,
                                             const HolidayCalendar* workdaysOnly) const
{
    QVector<DayChange> changes;
    changes.reserve(cells.size());
    for (const SheetCell& cell : cells) {
        if (cell.row < 0 || cell.row >= rows() || cell.day < 0 || cell.day >= m_days)
            continue;
        const QDate date = dateOf(cell.day);
        if (workdaysOnly && workdaysOnly->isDayOff(date))
            continue;
        changes.append({m_employees[cell.row], date, status, std::nullopt});
    }
    return changes;
}

QVector<DayChange> SheetMonth::previousValues(const QVector<DayChange>& changes) const
{
    QVector<DayChange> previous;
    previous.reserve(changes.size());
    for (const DayChange& change : changes) {
        const int row = rowOf(change.employee);
        const int day = dayOf(change.day);
        if (row < 0 || day < 0)
            continue;
        const SheetDay& was = at(row, day);
        DayChange back{change.employee, change.day, std::nullopt, std::nullopt};
        if (change.status)
            back.status = was.category;
        if (change.remark)
            back.remark = was.remark;
        previous.append(back);
    }
    return previous;
}

} // namespace vantrel
