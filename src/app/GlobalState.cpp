#include "app/GlobalState.h"

namespace vantrel
{

void ResetGlobalState()
{
    DayCells.clear();
    LegendLabels.clear();
    SelectedEmployee.clear();
    ClickedCellIndex = 0;
    DataFolder.clear();
    DatabasePath.clear();
    SettingsCarrier.clear();
    StatsMonthStart = QDateTime();
    RemarkDateKey.clear();
}

} // namespace vantrel
