#pragma once

// The tables and triggers behind the leave balances' kept totals (LeaveTotalsStore.h): schema step
// LeaveTotalsSchemaStep on both engines.
//
// - `leave_versions` (myname, year, version): how often the records of a name and year (the year is
//   the first four characters of `mydate`) were written. Triggers on `who` keep it, so every writer
//   of the book counts: this program, older versions, other PCs, a hand-written statement. On a
//   SQLite file it is one row per name and year, counted up (the file has one writer at a time);
//   on PostgreSQL each changing statement appends a row, so that no two programs ever wait for one
//   shared row, and the version is their sum, folded into one row again by the readers.
// - `leave_totals` (myname, year, version, calendar, counts): the counts as a reader made them.

#include <QSqlDatabase>

class QSqlError;

namespace vantrel
{

// The schema step that adds the kept totals.
constexpr int LeaveTotalsSchemaStep = 12;

// Creates the tables and triggers inside the caller's transaction, and counts every name and year
// already recorded once. Whatever an earlier attempt left of them is made anew: they hold nothing
// that cannot be counted again from `who`.
bool CreateLeaveTotals(QSqlDatabase db, QSqlError* error);
// Whether the database keeps the totals (a SQLite file of an older schema opened read-only has not).
bool KeepsLeaveTotals(QSqlDatabase db);

} // namespace vantrel
