#pragma once

// The program-wide state shared by the windows. Each value has one writer (named beside it);
// everything else reads it. Texts are held as QString; where a rule counts bytes, it counts
// the text's GBK bytes (platform/Gbk.h).

#include "app/ProductConstants.h"
#include "store/Settings.h" // SettingsCarrier

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <array>

namespace vantrel
{

class DayCell;

// A reference to one control of one window; an empty one refers to nothing.
template <class Control = QLabel> using CellRef = QPointer<Control>;

// A fixed-size array of CellRefs indexed from 1, as the day cells and legend labels are numbered.
template <int N, class Control = QLabel> class CellRefs
{
public:
    static constexpr int size() { return N; }
    CellRef<Control>& operator[](int i) { return m_refs.at(std::size_t(i - 1)); }
    const CellRef<Control>& operator[](int i) const { return m_refs.at(std::size_t(i - 1)); }
    void clear() { m_refs.fill(CellRef<Control>()); }

private:
    std::array<CellRef<Control>, N> m_refs{};
};

inline CellRefs<DayCellSlots, DayCell> DayCells; // written by the main window start-up
inline CellRefs<LegendCount> LegendLabels;       // written by the main window start-up
inline QString SelectedEmployee;                 // written by the employee selection
inline int ClickedCellIndex = 0;                 // written by the day cell press
inline QString DataFolder;                       // written by the main window start-up; ends in "/"
inline QString DatabasePath;                     // written by the main window start-up
inline QDateTime StatsMonthStart;                // written by the statistics window
inline QString RemarkDateKey;                    // written by remark entry
inline QString AdminPassword;                    // the stored credential, written by the login window

// Puts every value back to its start value (a new run; tests use it between cases).
void ResetGlobalState();

} // namespace vantrel
