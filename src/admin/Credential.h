#pragma once

// The stored administrator credential (`passset`.`mypass` of the first row): a password hash, or
// the plain text an older database still holds. Widget-free; returns success plus an error.

#include <QSqlDatabase>
#include <QString>

namespace vantrel
{

// The credential; empty when the row holds nothing or there is no row.
bool ReadCredential(QSqlDatabase db, QString* credential, QString* error);
// Replaces the stored credential; a table left without a row gets its first row back.
bool StoreCredential(QSqlDatabase db, const QString& credential, QString* error);

} // namespace vantrel
