#pragma once

// Moving an employee's attendance records (`who` rows) from one name to another, so that a
// renamed employee keeps the history. Widget-free; on failure false with the reason.

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace vantrel
{

// Joins two remarks of one day: `first`, a separator, then `second`; an empty `second`, or one
// equal to `first`, adds nothing.
QString JoinRemarks(const QString& first, const QString& second);

// The number of records stored under `employee`.
bool CountEmployeeRecords(QSqlDatabase db, const QString& employee, int* count, QString* error);

// Gives every record of `from` the name `to`. On a day both have, one record is left (the
// moved one): it keeps the moved record's status, or the record's of `to` when the moved one
// names no category, and the remarks of both, `to`'s first. Meant to run inside a transaction
// (RunInTransaction), as it takes several statements. An empty `to` is refused: records are
// never left without a name.
bool MoveEmployeeRecords(QSqlDatabase db, const QString& from, const QString& to, QString* error);

// Runs `work` in one transaction on `db`: committed when it returns true, rolled back (and
// its error returned) otherwise.
bool RunInTransaction(QSqlDatabase db, const std::function<bool(QString*)>& work, QString* error);

} // namespace vantrel
