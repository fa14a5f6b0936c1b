#pragma once

// Constants of the program shared by its subsystems. The program keeps no global state: each
// value belongs to its owner (the attendance book, a window, the session).

#include "store/Settings.h" // SettingsCarrier

#include <QString>

namespace vantrel
{

constexpr int DayCellCount = 38; // cells a month can use: 5 rows of 7, then 3 in the sixth
constexpr int LegendCount = 8;

inline const QString ProductName = QStringLiteral("Vantrel");
inline const QString ProductVersion = QStringLiteral("9.8");
inline const QString DaySuffix = QStringLiteral("日");

// Puts every value back to its start value (a new run; tests use it between cases).
void ResetGlobalState();

} // namespace vantrel
