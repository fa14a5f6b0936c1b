#pragma once

// Loading the SQLite library ahead of Qt's SQLite driver.

namespace vantrel
{

// Loads the system's SQLite library, where the platform allows, so that its own calls among its
// functions are bound within it: the driver loaded later finds it in place, and start-up is spared
// looking each of those calls up through every library the program has loaded. Does nothing
// elsewhere, under the sanitizers (which must see every call) or when the library is not found
// (the driver then loads it itself, as usual).
void PreloadSqliteLibrary();

} // namespace vantrel
