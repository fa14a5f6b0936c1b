#pragma once

// The many rows a punch import appends on a SQLite file (a year's punches are a few hundred
// thousand), bound as one JSON text per batch that SQLite takes apart (json_each): binding each
// value through the driver costs more than storing it. The statements are fixed; the rows are
// values. Widget-free.

#include "store/PunchStore.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace vantrel
{

// Inside the caller's transaction: the punches from the source `source`; a punch stored already is
// skipped.
bool InsertPunchRows(QSqlDatabase db, const QVector<StoredPunch>& punches, qint64 source, QSqlError* error);

// Inside the caller's transaction: the marks, replacing those of the same days.
bool StoreMarkRows(QSqlDatabase db, const QVector<PunchMark>& marks, QSqlError* error);

// `text` as a JSON string ("…" with what JSON escapes escaped), appended to `json`.
void AppendJsonString(QString& json, QStringView text);

} // namespace vantrel
