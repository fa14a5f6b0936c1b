#pragma once

// Constants of the program every part may use, windows or not.

#include <QString>

namespace vantrel
{

constexpr int DayCellCount = 38; // cells a month can use: 5 rows of 7, then 3 in the sixth
constexpr int DayCellSlots = 50; // entries 39..50 stay empty
constexpr int LegendCount = 8;

inline const QString ProductName = QStringLiteral("Vantrel");
inline const QString ProductVersion = QStringLiteral("9.8");
inline const QString DaySuffix = QStringLiteral("日");

} // namespace vantrel
