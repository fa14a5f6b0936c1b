#pragma once

// The two engines an attendance book can live on: a SQLite file (the default) and a PostgreSQL
// server. Both hold the same tables with the same meaning and take the same SQL; the few
// statements that differ are made here.

#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace vantrel
{

enum class StoreEngine { Sqlite, Postgres };

// The engine behind a connection, by its driver (QPSQL: Postgres; anything else: Sqlite).
StoreEngine EngineOf(const QSqlDatabase& db);

// Starts a transaction that writes: "BEGIN IMMEDIATE" takes SQLite's write lock at once, so a
// busy file is reported before any work; PostgreSQL locks rows as they are written.
QString BeginWriteSql(StoreEngine engine);

// The definition of a table's `id` column.
QString IdColumnSql(StoreEngine engine);
// The type of a text column. On PostgreSQL texts compare byte for byte as in SQLite, whatever the
// server's locale, so stored dates and names sort and compare the same on both engines.
QString TextColumnSql(StoreEngine engine);

// A write transaction on the connection (BeginWriteSql), its commit and its rollback. A failed
// commit leaves nothing of the transaction stored.
bool BeginWrite(QSqlDatabase db, QSqlError* error);
bool CommitWrite(QSqlDatabase db, QSqlError* error);
void RollbackWrite(QSqlDatabase db);

// The version of the database's schema: SQLite's PRAGMA user_version, or on PostgreSQL the row of
// the one-row table `schema_version` (0 when the table is missing).
bool ReadSchemaVersion(QSqlDatabase db, int* version, QSqlError* error);
// Sets the version inside the caller's transaction (on PostgreSQL the row must exist).
bool WriteSchemaVersion(QSqlDatabase db, int version, QSqlError* error);

} // namespace vantrel
