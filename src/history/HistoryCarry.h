#pragma once

// A restored book keeps the history of the book it replaces: the rows are carried from the file
// being replaced into the restored copy before it takes the file's place, and a row says what was
// restored.

#include "history/HistoryEntry.h"

#include <QString>

namespace vantrel
{

// Replaces the history of the database at `restored` (a restored copy, not in use) with the
// history of the database at `current`, and adds the "restore" row naming `backupName`, as made
// by `actor`; one transaction. A restored copy older than the history (upgraded when opened) is
// given the table with these rows ahead of its upgrade, which keeps them. When the current file
// has no history either, the copy is left as it is.
bool CarryHistory(const QString& current, const QString& restored, const QString& backupName,
                  const HistoryActor& actor, QString* error);

// Copies the backup at `source` to `target` with the history of the database now at `target`
// (CarryHistory): the copy is made and completed beside `target` and renamed over it only when
// complete, so that on failure `target` is left as it was.
bool RestoreKeepingHistory(const QString& source, const QString& target, const HistoryActor& actor,
                           QString* error);

} // namespace vantrel
