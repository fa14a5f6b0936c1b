#pragma once

// The main window's undo history of changes to the book's days made outside the team sheet (which
// keeps its own): 文件 → 撤销 (Ctrl+Z) and 重做 (Ctrl+Y). Each step writes through the book in one
// transaction; a step that cannot be stored is reported and the history stays in step with what
// is stored. The history is dropped when the book is read anew (another file or server, a restore).

#include "store/DayStore.h"

#include <QString>

namespace vantrel
{

class MainWindow;

void AttachUndoActions(MainWindow& window);

// Adds a change already stored to the history: `before` puts its days back, `after` marks them again.
void PushDaysChange(MainWindow& window, const QString& text, const QVector<DayChange>& before,
                    const QVector<DayChange>& after);

// Undoes or redoes the last step; false (with the reason shown) when it could not be stored.
bool UndoDaysChange(MainWindow& window);
bool RedoDaysChange(MainWindow& window);

} // namespace vantrel
