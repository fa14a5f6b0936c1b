/*
 * Stores the selection as a flat grid of bits, one per row and day, along with a running count of
 * the set bits. It also keeps an optional display order (position to row) and its inverse (row to
 * position). reset() sizes the grid and drops the order. setOrder() installs an order only if it
 * is a true permutation. setRectangle() turns its corner rows into positions so that it covers the
 * rows shown between them. Every change goes through set(), so m_count stays equal to the number
 * of true bits.
 */
#include "sheet/SheetSelection.h"

#include <algorithm>

namespace vantrel
{

void SheetSelection::reset(int rows, int days)
{
    // Negative sizes become an empty grid; the order is also dropped, so rowAt() and positionOf()
    // act as the identity until setOrder() runs.
    m_rows = std::max(rows, 0);
    m_days = std::max(days, 0);
    // Row-major: cell (row 2, day 5) of a 31-day month is bit 2 * 31 + 5 = 67; the product is
    // taken in qsizetype.
    m_bits.fill(false, qsizetype(m_rows) * m_days);
    m_count = 0;
    m_order.clear();
    m_position.clear();
}

void SheetSelection::setOrder(const QVector<int>& order)
{
    m_order.clear();
    m_position.clear();
    // An order of the wrong length leaves both vectors empty, which means the rows' own order.
    if (order.size() != m_rows)
        return;
    m_position.fill(-1, m_rows);
    for (int position = 0; position < m_rows; ++position) {
        const int row = order[position];
        // A row already given a position means a duplicate.
        if (row < 0 || row >= m_rows || m_position[row] >= 0) {
            m_position.clear();
            return; // not a permutation: the rows' own order
        }
        m_position[row] = position;
    }
    m_order = order;
}

bool SheetSelection::contains(const SheetCell& cell) const
{
    return inside(cell) && m_bits[qsizetype(cell.row) * m_days + cell.day];
}

QVector<SheetCell> SheetSelection::cells() const
{
    QVector<SheetCell> selected;
    selected.reserve(m_count);
    for (int row = 0; row < m_rows; ++row) {
        for (int day = 0; day < m_days; ++day) {
            if (m_bits[qsizetype(row) * m_days + day])
                selected.append({row, day});
        }
    }
    return selected;
}

void SheetSelection::clear()
{
    m_bits.fill(false);
    m_count = 0;
}

void SheetSelection::set(const SheetCell& cell, bool selected)
{
    if (!inside(cell))
        return;
    bool& bit = m_bits[qsizetype(cell.row) * m_days + cell.day];
    // The count moves only when the bit actually flips, so selecting a cell twice counts it once.
    if (bit != selected)
        m_count += selected ? 1 : -1;
    bit = selected;
}

void SheetSelection::setRectangle(const SheetCell& a, const SheetCell& b, bool selected)
{
    // Corner rows are clamped into range and then turned into display positions, so the rectangle
    // follows the order shown.
    const int from = positionOf(std::clamp(a.row, 0, std::max(m_rows - 1, 0)));
    const int to = positionOf(std::clamp(b.row, 0, std::max(m_rows - 1, 0)));
    const int left = std::max(std::min(a.day, b.day), 0);
    // If both corner days fall outside the grid, right can end up below left and no column is
    // touched.
    const int right = std::min(std::max(a.day, b.day), m_days - 1);
    if (from < 0 || to < 0)
        return;
    // With order [2, 0, 1], corners on rows 0 and 1 are positions 1 and 2, so rows 0 and 1 are
    // covered; corners on rows 2 and 1 span positions 0 to 2, which covers every row.
    for (int position = std::min(from, to); position <= std::max(from, to); ++position) {
        const int row = rowAt(position);
        for (int day = left; day <= right; ++day)
            set({row, day}, selected);
    }
}

} // namespace vantrel
