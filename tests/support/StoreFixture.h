#pragma once

// Database files made with plain SQL for the store's tests: files of older schemas, foreign and
// damaged files.

#include "store/StoreEngine.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vantrel::test
{

// A `who` row to put into a file: NULL where the QVariant is null.
struct WhoRow {
    QVariant name;
    QVariant date;
    QVariant status;
    QVariant remark;
};

// A database of the first schema (user_version 1, no unique days) with `rows` in `who`, in order.
bool MakeFirstSchemaDatabase(const QString& path, const QList<WhoRow>& rows);

// Runs `sql` with `values` on a connection of its own to `path`; false when it fails.
bool ExecOn(const QString& path, const QString& sql, const QVariantList& values = {});
// The first column of every row of `sql` on `path`, as text (NULL as "<NULL>").
QStringList QueryOn(const QString& path, const QString& sql, const QVariantList& values = {});

// The rows of `who` as "id|name|date|status|remark" (NULL as "<NULL>"), by id.
QStringList WhoRows(const QString& path);

// The statements that take a new book of the current schema back to the one before kinds of leave
// and half days (version 7): without `leave_kinds`, the kind and half-day columns of `who` and their
// indexes, without the statutory flag of `holidays` and without the kept leave totals. They set no version.
QStringList SchemaBeforeHalfDaysSql(StoreEngine engine);
// The same back to the schema before the statutory flag of `holidays` (either engine).
QStringList SchemaBeforeStatutoryHolidaysSql();

// The statements that take a new book of the current schema back to the one before the leave
// balances' kept totals (version 11): without their tables and the triggers on `who`. They set no
// version.
QStringList SchemaBeforeLeaveTotalsSql(StoreEngine engine);

// Overwrites `length` bytes of the file at `offset` with a fixed garbage pattern.
bool Scribble(const QString& path, qint64 offset, qint64 length);

} // namespace vantrel::test
