#pragma once

// The views' reads (a month, a report): one statement with bound values whose rows are handed on
// one by one. On the program's connection the statement is its kept one (KeptStatements.h), so a
// read that comes again is not prepared again; other connections prepare it for each read.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

namespace vantrel
{

// Runs `sql` with `values` bound on `db` and hands every row to `take`, in the order they come;
// false with the driver's error.
bool ReadRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
              const std::function<void(const QSqlQuery&)>& take, QSqlError* error);

} // namespace vantrel
