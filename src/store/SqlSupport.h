#pragma once

// Small helpers for store code that works on a connection of its own.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace vantrel
{

// A database connection of its own to the file at `path`, closed and removed again when it goes
// out of scope. `options` are the driver's connect options (QSQLITE_...); `path` may be a URI
// when they include QSQLITE_OPEN_URI.
class ScopedDatabase
{
public:
    explicit ScopedDatabase(const QString& path, const QString& options = {});
    ~ScopedDatabase();
    ScopedDatabase(const ScopedDatabase&) = delete;
    ScopedDatabase& operator=(const ScopedDatabase&) = delete;

    QSqlDatabase db() const;

private:
    QString m_name;
};

// Prepares `sql`, binds `values` in order and runs it on `query`; false with the driver's error.
bool RunSql(QSqlQuery& query, const QString& sql, const QVariantList& values, QSqlError* error);
// The same on a query of its own over `db`, for statements whose rows are not read.
bool RunSql(QSqlDatabase db, const QString& sql, const QVariantList& values, QSqlError* error);

// The database's PRAGMA user_version; false with the error when it cannot be read.
bool ReadUserVersion(QSqlDatabase db, int* version, QSqlError* error);

// A file URI for `path` with the query `parameters` ("mode=ro"), for QSQLITE_OPEN_URI.
QString SqliteUri(const QString& path, const QString& parameters);

} // namespace vantrel
