#pragma once

// Moving an attendance book between a SQLite file and a PostgreSQL server, whole: every table,
// every row, ids kept. Widget-free: progress goes to a callback that may cancel, and the result is
// success or a Chinese sentence saying why not.

#include "history/HistoryEntry.h"
#include "server/TableCopy.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace vantrel
{

// What a copy did: the rows of each table, in copy order.
struct CopyReport {
    QVector<TableCount> counts;
    bool cancelled = false; // the progress callback stopped it
};

// Copies the attendance book open on `book` (SQLite, of the current schema; read as one snapshot)
// into the empty database of the server connection `server`: the schema is created there and
// every table copied in one transaction, after which the id sequences continue past the copied
// ids. A server database that is not empty is refused. When the copy is cancelled or fails, the
// server database is left empty and the result is false with `error` saying why. The history
// travels with the book, and its row saying where the copy came from names `actor`.
bool MigrateToServer(QSqlDatabase book, QSqlDatabase server, const HistoryActor& actor,
                     const CopyProgress& progress, CopyReport* report, QString* error);

// Copies the attendance book on the server connection `server` (read as one snapshot) into a new
// SQLite database file at `path` with the current schema and user_version. The file is built under
// a temporary name and takes the place of `path` only when complete; on failure or cancel nothing
// is left at `path` that was not there before. The history's row saying where the copy came from
// names `actor`.
bool ExportServerBook(QSqlDatabase server, const QString& path, const HistoryActor& actor,
                      const CopyProgress& progress, CopyReport* report, QString* error);

// The counts for the user: one line per table, "考勤记录（who）：1,000,000 条".
QString CopyCountsText(const QVector<TableCount>& counts);

} // namespace vantrel
