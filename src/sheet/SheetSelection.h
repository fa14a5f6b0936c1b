#pragma once

// Which cells of the team sheet are selected (widget-free): cells, rectangles, rows, columns.
// Rows are the month's; a rectangle spans the rows shown between its corners in the order shown.

#include "model/SheetMonth.h"

#include <QVector>

namespace vantrel
{

class SheetSelection
{
public:
    void reset(int rows, int days);
    int rows() const { return m_rows; }
    int days() const { return m_days; }
    // The order the rows are shown in (a permutation of the rows); reset() shows them in their own.
    void setOrder(const QVector<int>& order);
    // The row shown at `position` and the position of `row`.
    int rowAt(int position) const { return m_order.isEmpty() ? position : m_order.value(position, -1); }
    int positionOf(int row) const { return m_order.isEmpty() ? row : m_position.value(row, -1); }

    bool contains(const SheetCell& cell) const;
    bool isEmpty() const { return m_count == 0; }
    int count() const { return m_count; }
    // The selected cells, row by row.
    QVector<SheetCell> cells() const;

    void clear();
    void set(const SheetCell& cell, bool selected);
    void toggle(const SheetCell& cell) { set(cell, !contains(cell)); }
    // Every cell of the rectangle spanned by two corner cells.
    void setRectangle(const SheetCell& a, const SheetCell& b, bool selected);
    void setRow(int row, bool selected) { setRectangle({row, 0}, {row, m_days - 1}, selected); }
    void setColumn(int day, bool selected)
    {
        setRectangle({rowAt(0), day}, {rowAt(m_rows - 1), day}, selected);
    }
    void selectAll() { setRectangle({rowAt(0), 0}, {rowAt(m_rows - 1), m_days - 1}, true); }

private:
    bool inside(const SheetCell& cell) const
    {
        return cell.row >= 0 && cell.row < m_rows && cell.day >= 0 && cell.day < m_days;
    }

    int m_rows = 0;
    int m_days = 0;
    int m_count = 0;
    QVector<bool> m_bits;
    QVector<int> m_order;    // position -> row; empty: the rows' own order
    QVector<int> m_position; // row -> position
};

} // namespace vantrel
