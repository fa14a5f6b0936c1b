#pragma once

// The attendance book in a PostgreSQL database: the same tables as the file, plus the one-row
// table `schema_version` and triggers that tell every connected program what changed:
// pg_notify(ServerChangeChannel, payload) once per changing statement, with the payload
//   "days" (who), "roster" (namess, written with every change of `employees`), "legend" (colorset,
//   leave_kinds),
//   "holidays" (holidays, options), "settings" (otherss, passset).

#include "store/StoreError.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace vantrel
{

// The channel the change notifications are sent on (LISTEN vantrel_changes).
QString ServerChangeChannel();

// Whether the connected database holds no tables at all (in its current schema).
bool ServerDatabaseIsEmpty(QSqlDatabase db, bool* empty, StoreFailure* failure);

// Creates the current schema, its triggers and the rows a new attendance book starts with in an
// empty database, in one transaction. A database that is not empty is refused and left as it is.
bool CreateServerSchema(QSqlDatabase db, StoreFailure* failure);

// Creates the current schema and its triggers, without any rows but the schema's version, inside
// the caller's transaction (for copying a whole book into an empty database).
bool CreateServerTables(QSqlDatabase db, QSqlError* error);

// Creates the trigger that tells of changes of `leave_kinds`, where the book's notifications exist
// already (an older book brought up to date), inside the caller's transaction.
bool NotifyLeaveKindChanges(QSqlDatabase db, QSqlError* error);
// The same for any `table` of the program, its notifications carrying `payload`.
bool NotifyTableChanges(QSqlDatabase db, const char* table, const char* payload, QSqlError* error);

// Makes the connected database ready for the program: an empty one gets a new attendance book,
// an older schema is brought up to date step by step, a newer one is refused (TooNew) and a
// database with other tables is refused as foreign (NotADatabase).
bool PrepareServerSchema(QSqlDatabase db, StoreFailure* failure);

} // namespace vantrel
