#pragma once

// How many records each employee has of each stored status, without reading the records.
//
// A SQLite file keeps the counts in the table `who_counts` (myname, myinfo, days): one row per
// employee and status text that has had a record (a NULL status counted as the empty text; records
// without a name are not counted; a count may come to 0), kept by triggers on `who`, so every
// writer of the file keeps it right. Its few rows per employee are read by key.
//
// On PostgreSQL the counts are grouped from `who` when asked for (its covering index answers them
// from the index alone): several programs write there at once, one statement per day inside one
// transaction, and a shared counts row locked by a transaction's first statement would be held
// until its commit while its later statements wait for days another program holds.

#include "store/StoreEngine.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace vantrel
{

// Creates the counts of the engine's kind on a database of the version before, inside the
// caller's transaction, and fills them from the stored records.
bool CreateStatusCounts(QSqlDatabase db, QSqlError* error);

// The statement that reads the counts of one employee (bound to the name): rows of `myinfo` and
// `days`, one per status text, in no particular order.
QString StatusCountsSql(StoreEngine engine);
// The same for the database `db` holds: a SQLite file of a version before the kept counts (one
// opened read-only is never upgraded) has them grouped from `who` as on PostgreSQL.
QString StatusCountsSql(QSqlDatabase db);

} // namespace vantrel
