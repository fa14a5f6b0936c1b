#include "sheet/SheetSelection.h"

#include <algorithm>

namespace vantrel
{

void SheetSelection::reset(int rows, int days)
{
    m_rows = std::max(rows, 0);
    m_days = std::max(days, 0);
    m_bits.fill(false, qsizetype(m_rows) * m_days);
    m_count = 0;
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
    if (bit != selected)
        m_count += selected ? 1 : -1;
    bit = selected;
}

void SheetSelection::setRectangle(const SheetCell& a, const SheetCell& b, bool selected)
{
    const int top = std::max(std::min(a.row, b.row), 0);
    const int bottom = std::min(std::max(a.row, b.row), m_rows - 1);
    const int left = std::max(std::min(a.day, b.day), 0);
    const int right = std::min(std::max(a.day, b.day), m_days - 1);
    for (int row = top; row <= bottom; ++row) {
        for (int day = left; day <= right; ++day)
            set({row, day}, selected);
    }
}

} // namespace vantrel
