#include "model/SheetMonth.h"

#include "holidays/HolidayCalendar.h"
#include "stats/ReportModel.h"

#include <QSet>

namespace vantrel
{

SheetMonth::SheetMonth(const QStringList& roster, const QDate& anyDay)
    : m_first(anyDay.year(), anyDay.month(), 1), m_days(anyDay.daysInMonth())
{
    QSet<QString> seen;
    for (const QString& name : roster) {
        if (!seen.contains(name)) {
            seen.insert(name);
            m_employees.append(name);
        }
    }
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

void SheetMonth::apply(const QVector<DayValue>& values)
{
    QHash<QString, int> rowOfName;
    for (int row = 0; row < rows(); ++row)
        rowOfName.insert(m_employees[row], row);
    for (const DayValue& value : values) {
        const auto row = rowOfName.constFind(value.employee);
        const qint64 day = m_first.daysTo(value.day);
        if (row == rowOfName.constEnd() || !value.day.isValid() || day < 0 || day >= m_days)
            continue;
        setDay(*row, int(day), {CategoryOfStatus(value.statusText), value.stored, value.remark});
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
        const qint64 day = m_first.daysTo(change.day);
        if (row < 0 || day < 0 || day >= m_days)
            continue;
        const SheetDay& was = at(row, int(day));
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
