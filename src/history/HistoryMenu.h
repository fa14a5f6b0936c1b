#pragma once

// Where the history windows open from: 查看 → 修改记录… (the whole history) and the calendar's
// right-click 修改记录 of a day (its restores go onto the main window's undo history).

namespace vantrel
{

class MainWindow;

// Adds 查看 → 修改记录…, usable once logged in, and follows the calendar's day menu.
void AttachHistory(MainWindow& window);

} // namespace vantrel
