#pragma once

#include <QString>

namespace vantrel
{

// The text that carries the settings list; written by SettingsItem on first use (tests set it).
// Part of the program-wide state (app/GlobalState.h), kept here so the store needs nothing above it.
inline QString SettingsCarrier;

// Item n (1-based) of the built-in settings list; empty outside 1..12.
// Items used: 10 the former database password (unused by SQLite files), 11 the attendance
// table's name "who", 12 the remark timer's period in milliseconds "100".
QString SettingsItem(int n);

} // namespace vantrel
