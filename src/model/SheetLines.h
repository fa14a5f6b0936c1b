#pragma once

// The lines of the team sheet from top to bottom. With more than one department group among the
// month's employees they are grouped as GroupByDepartment groups people, each group closed by a
// subtotal line of its tallies; otherwise they are the month's rows in list order. Subtotal lines
// hold no days: they are never selected, marked or moved onto. Widget-free.

#include "model/SheetMonth.h"

#include <QString>
#include <QVector>
#include <algorithm>

namespace vantrel
{

struct SheetSubtotal {
    QString title;          // "小计（财务）"
    QVector<int> rows;      // the group's rows of the month, in list order
    CategoryTally tally{};  // the group's halves of days per category
    int markedHalves = 0;   // the group's halves of days with any category
    QVector<int> dayHalves; // per day of the month: the group's halves with a category
};

class SheetLines
{
public:
    SheetLines() = default;
    // The lines of `month` as it holds its values now.
    explicit SheetLines(const SheetMonth& month);

    int count() const { return int(m_lines.size()); }
    // The month's row shown on `line`, or -1 for a subtotal line (or a line outside).
    int rowAt(int line) const { return line >= 0 && line < count() ? std::max(m_lines[line], -1) : -1; }
    // The subtotal shown on `line`; null for an employee's line.
    const SheetSubtotal* subtotalAt(int line) const;
    // The line showing the month's row `row`.
    int lineOf(int row) const { return m_lineOf.value(row, -1); }
    // The month's rows in the order they are shown.
    const QVector<int>& order() const { return m_order; }
    const QVector<SheetSubtotal>& subtotals() const { return m_subtotals; }

private:
    void addSubtotal(const SheetMonth& month, SheetSubtotal subtotal);

    QVector<int> m_lines; // a row of the month, or -2 - n for subtotal n
    QVector<int> m_lineOf;
    QVector<int> m_order;
    QVector<SheetSubtotal> m_subtotals;
};

} // namespace vantrel
