/*
 * Empties SettingsCarrier, so each new run or test case starts from it empty.
 */
#include "app/GlobalState.h"

namespace vantrel
{

void ResetGlobalState()
{
    SettingsCarrier.clear();
}

} // namespace vantrel
