#pragma once

// Constants of the program shared by its subsystems. The program keeps no global state: each
// value belongs to its owner (the attendance book, a window, the session).

#include "app/ProductConstants.h"
#include "store/Settings.h" // SettingsCarrier

#include <QString>

namespace vantrel
{

// Puts every value back to its start value (a new run; tests use it between cases).
void ResetGlobalState();

} // namespace vantrel
