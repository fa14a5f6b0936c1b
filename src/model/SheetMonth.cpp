#include "model/SheetMonth.h"

#include "holidays/HolidayCalendar.h"
#include "stats/ReportModel.h"

namespace vantrel
{
namespace
{

SheetDay sheetDayOf(const QString& statusText, bool stored, const QString& remark, int kind,
                    const std::optional<HalfMark>& afternoon)
{
    return {CategoryOfStatus(statusText), stored, remark, kind, afternoon};
}

} // namespace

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
    : SheetMonth(employees, QDate(anyDay.year(), anyDay.month(), 1),
                 QDate(anyDay.year(), anyDay.month(), anyDay.daysInMonth()))
{
}

SheetMonth::SheetMonth(const Employees& employees, const QDate& first, const QDate& last)
    : m_first(first), m_days(int(first.daysTo(last)) + 1)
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

void SheetMonth::countHalf(int row, int day, const HalfMark& half, int halves)
{
    if (half.status > 0 && half.status <= LegendCount) {
        m_rowTally[row][std::size_t(half.status - 1)] += halves;
        m_dayTally[qsizetype(half.status - 1) * m_days + day] += halves;
    }
    if (half.kind > 0) {
        QVector<int>& rowKinds = m_rowKindTally[half.kind];
        if (rowKinds.isEmpty())
            rowKinds.fill(0, rows());
        rowKinds[row] += halves;
        QVector<int>& dayKinds = m_dayKindTally[half.kind];
        if (dayKinds.isEmpty())
            dayKinds.fill(0, m_days);
        dayKinds[day] += halves;
    }
}

void SheetMonth::countDay(int row, int day, const SheetDay& cell, int sign)
{
    if (!cell.afternoon) {
        countHalf(row, day, {cell.category, cell.kind}, sign * HalvesPerDay);
        return;
    }
    countHalf(row, day, {cell.category, cell.kind}, sign);
    countHalf(row, day, *cell.afternoon, sign);
}

void SheetMonth::setDay(int row, int day, const SheetDay& value)
{
    SheetDay& cell = m_cells[qsizetype(row) * m_days + day];
    countDay(row, day, cell, -1);
    cell = value;
    countDay(row, day, cell, +1);
}

int SheetMonth::rowKindHalves(int row, int kind) const
{
    const auto found = m_rowKindTally.constFind(kind);
    return found == m_rowKindTally.cend() ? 0 : found->value(row);
}

int SheetMonth::dayKindHalves(int kind, int day) const
{
    const auto found = m_dayKindTally.constFind(kind);
    return found == m_dayKindTally.cend() ? 0 : found->value(day);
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
            setDay(row, day,
                   sheetDayOf(value.statusText, value.stored, value.remark, value.kind, value.afternoon));
    }
}

void SheetMonth::setStored(const PeriodRecord& record)
{
    if (record.employee >= 0 && record.employee < rows() && record.day >= 0 && record.day < m_days)
        setDay(record.employee, record.day,
               sheetDayOf(record.statusText, true, record.remark, record.kind, record.afternoon));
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
        if (change.status) {
            value.category = *change.status;
            value.kind = change.kind;
            value.afternoon = change.afternoon;
        } else if (!value.stored) {
            value.category = 0;
            value.kind = 0;
            value.afternoon.reset();
        }
        if (change.remark)
            value.remark = *change.remark;
        value.stored = true;
        setDay(row, day, value);
    }
}

int SheetMonth::rowMarkedHalves(int row) const
{
    int marked = 0;
    for (int day = 0; day < m_days; ++day)
        marked += MarkedHalves(at(row, day).mark());
    return marked;
}

QVector<DayChange> SheetMonth::statusChanges(const QVector<SheetCell>& cells, int status,
                                             const HolidayCalendar* workdaysOnly) const
{
    return statusChanges(cells, DayMark{{status, 0}, std::nullopt}, workdaysOnly);
}

QVector<DayChange> SheetMonth::statusChanges(const QVector<SheetCell>& cells, const DayMark& mark,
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
        changes.append({m_employees[cell.row], date, mark.morning.status, std::nullopt, mark.morning.kind,
                        mark.afternoon});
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
        if (change.status) {
            back.status = was.category;
            back.kind = was.kind;
            back.afternoon = was.afternoon;
        }
        if (change.remark)
            back.remark = was.remark;
        previous.append(back);
    }
    return previous;
}

} // namespace vantrel
