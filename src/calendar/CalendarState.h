#pragma once

#include "app/GlobalState.h"

#include <QString>
#include <array>

namespace vantrel
{

class DayCell;

// Where the user stands in the main window's calendar: its day cells, the chosen employee, the
// cell last pressed and the day whose remark is being entered. Owned by the main window.
class CalendarState
{
public:
    // Day cell i (1..DayCellCount); null outside that range or before the cells are built.
    DayCell* cell(int i) const { return i >= 1 && i <= DayCellCount ? m_cells[std::size_t(i - 1)] : nullptr; }
    void setCell(int i, DayCell* cell) { m_cells.at(std::size_t(i - 1)) = cell; }

    // The chosen employee; empty while none is chosen.
    const QString& employee() const { return m_employee; }
    void setEmployee(const QString& name) { m_employee = name; }

    // The cell (1..DayCellCount) last pressed or keyed; 0 before any.
    int pressedCell() const { return m_pressedCell; }
    void setPressedCell(int cell) { m_pressedCell = cell; }

    // The day ("YYYY/MM/DD") whose remark is being entered.
    const QString& remarkDateKey() const { return m_remarkDateKey; }
    void setRemarkDateKey(const QString& key) { m_remarkDateKey = key; }

    // Whether the cells already show the change the book just stored (its daysChanged follows).
    bool changeTaken() const { return m_changeTaken; }
    void setChangeTaken(bool taken) { m_changeTaken = taken; }

private:
    std::array<DayCell*, DayCellCount> m_cells{};
    bool m_changeTaken = false;
    QString m_employee;
    int m_pressedCell = 0;
    QString m_remarkDateKey;
};

} // namespace vantrel
