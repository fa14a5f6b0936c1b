#include "app/GlobalState.h"

namespace vantrel
{

void ResetGlobalState()
{
    SettingsCarrier.clear();
    AdminPassword.clear();
}

} // namespace vantrel
