#pragma once

// One month of every roster employee, as the team sheet shows it, with its tallies (widget-free).

#include "app/ProductConstants.h"
#include "employees/Employee.h"
#include "store/DayMark.h"
#include "store/DayStore.h"

#include <QDate>
#include <QHash>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace vantrel
{

class HolidayCalendar;

// Counter n (1..8) of legend category n is counts[n - 1], in halves of days (a whole day counts 2).
using CategoryTally = std::array<int, LegendCount>;

struct SheetDay {
    int category = 0;    // 1..8, or 0 when the day (or its morning) counts for no category
    bool stored = false; // a record exists
    QString remark;
    int kind = 0;                      // the whole day's (or morning's) leave kind; 0 none
    std::optional<HalfMark> afternoon; // set for a split day
    DayMark mark() const { return {{category, kind}, afternoon}; }
};

// A cell of the sheet: row (employee) and day index (0 = the month's first day).
struct SheetCell {
    int row = 0;
    int day = 0;
    bool operator==(const SheetCell&) const = default;
};

class SheetMonth
{
public:
    SheetMonth() = default;
    // The distinct names of `roster`, in roster order, for the month of `anyDay`.
    SheetMonth(const QStringList& roster, const QDate& anyDay);
    // The employees given (distinct names), in list order, with their 工号 and 部门.
    SheetMonth(const Employees& employees, const QDate& anyDay);
    // The same for the days from `first` to `last` (a pay period).
    SheetMonth(const Employees& employees, const QDate& first, const QDate& last);

    const QStringList& employees() const { return m_employees; }
    int rows() const { return int(m_employees.size()); }
    int days() const { return m_days; }
    QDate first() const { return m_first; }
    QDate last() const { return m_first.addDays(m_days - 1); }
    QDate dateOf(int day) const { return m_first.addDays(day); }
    int rowOf(const QString& employee) const { return m_rowOf.value(employee, -1); }
    // The row's 工号 and 部门; empty for a month made of names alone.
    QString staffNumber(int row) const { return m_staffNumbers.value(row); }
    QString department(int row) const { return m_departments.value(row); }

    const SheetDay& at(int row, int day) const { return m_cells[qsizetype(row) * m_days + day]; }
    // Takes stored values in; a later value of the same day wins.
    void apply(const QVector<DayValue>& values);
    // Takes a stored record in, read for employees() from first().
    void setStored(const PeriodRecord& record);
    // Takes in changes that were stored; those of other months or employees are ignored.
    void applyChanges(const QVector<DayChange>& changes);

    // Halves of days of the row per category (the statistics' tally rule: stored codes 1..8).
    const CategoryTally& rowHalves(int row) const { return m_rowTally[row]; }
    // Halves of days of the row with any category.
    int rowMarkedHalves(int row) const;
    // Halves of employees' days recorded with `category` (1..8) on day `day`.
    int dayHalves(int category, int day) const { return m_dayTally[qsizetype(category - 1) * m_days + day]; }
    // The same per leave kind (a kind's id).
    int rowKindHalves(int row, int kind) const;
    int dayKindHalves(int kind, int day) const;

    // The changes that mark `cells` with `status` (0 clears); with `workdaysOnly`, days off are
    // skipped. Cells outside the month are ignored.
    QVector<DayChange> statusChanges(const QVector<SheetCell>& cells, int status,
                                     const HolidayCalendar* workdaysOnly) const;
    // The same with a whole day's or a split day's mark (kinds and halves).
    QVector<DayChange> statusChanges(const QVector<SheetCell>& cells, const DayMark& mark,
                                     const HolidayCalendar* workdaysOnly) const;
    // The changes that put back what `changes` replace, as this month holds it.
    QVector<DayChange> previousValues(const QVector<DayChange>& changes) const;

private:
    void setDay(int row, int day, const SheetDay& value);
    // Adds `halves` (negative: takes them away) for the half's category and kind.
    void countHalf(int row, int day, const HalfMark& half, int halves);
    // Adds (sign 1) or takes away (sign -1) the cell's halves.
    void countDay(int row, int day, const SheetDay& cell, int sign);

    // The index of a date in the month, or -1 when it lies outside.
    int dayOf(const QDate& date) const;

    // Sizes the grid for the rows taken.
    void makeCells();

    QStringList m_employees;
    QStringList m_staffNumbers;
    QStringList m_departments;
    QHash<QString, int> m_rowOf;
    QDate m_first;
    int m_days = 0;
    QVector<SheetDay> m_cells;
    QVector<CategoryTally> m_rowTally;
    QVector<int> m_dayTally;                 // category-major
    QHash<int, QVector<int>> m_rowKindTally; // per kind: halves per row
    QHash<int, QVector<int>> m_dayKindTally; // per kind: halves per day
};

} // namespace vantrel
