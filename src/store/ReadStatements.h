#pragma once

// Statements the views' reads prepare once and run again (a month, a report), for an owner that
// reads one connection over and over (the attendance book). A server connection keeps its own
// (KeptStatements.h), which are used instead; on a SQLite file they are kept here.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>

namespace vantrel
{

class ReadStatements
{
public:
    // Runs `sql` with `values` bound on `db` and hands every row to `take`, in the order they come;
    // false with the driver's error. A kept statement that fails is prepared afresh and run once
    // more (the connection may have been closed and opened again since it was prepared).
    bool read(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
              const std::function<void(const QSqlQuery&)>& take, QSqlError* error);
    void clear();

private:
    QSqlQuery* prepared(const QSqlDatabase& db, const QString& sql, QSqlError* error);
    void forget(const QSqlDatabase& db, const QString& sql);

    QString m_connection; // the connection the statements below were prepared on
    QHash<QString, QSqlQuery> m_statements;
};

// The same without keeping anything but a server connection's kept statements: `statements`
// when given, else a statement of its own prepared for this run.
bool ReadRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
              const std::function<void(const QSqlQuery&)>& take, QSqlError* error,
              ReadStatements* statements = nullptr);

} // namespace vantrel
