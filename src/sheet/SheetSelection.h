#pragma once

// Which cells of the team sheet are selected (widget-free): cells, rectangles, rows, columns.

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
    void setColumn(int day, bool selected) { setRectangle({0, day}, {m_rows - 1, day}, selected); }
    void selectAll() { setRectangle({0, 0}, {m_rows - 1, m_days - 1}, true); }

private:
    bool inside(const SheetCell& cell) const
    {
        return cell.row >= 0 && cell.row < m_rows && cell.day >= 0 && cell.day < m_days;
    }

    int m_rows = 0;
    int m_days = 0;
    int m_count = 0;
    QVector<bool> m_bits;
};

} // namespace vantrel
