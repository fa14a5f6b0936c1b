/*
 * Implements the store's small SQL helpers: the scoped SQLite connection, running statements with
 * positional values, and building file URIs.
 */
#include "store/SqlSupport.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>

namespace vantrel
{

ScopedDatabase::ScopedDatabase(const QString& path, const QString& options)
{
    // The shared atomic counter gives each instance a distinct connection name, even when
    // instances are made on several threads.
    static QAtomicInt counter;
    m_name = QStringLiteral("vantrel-scoped-%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(options);
}

ScopedDatabase::~ScopedDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ScopedDatabase::db() const
{
    return QSqlDatabase::database(m_name, false);
}

bool RunSql(QSqlQuery& query, const QString& sql, const QVariantList& values, QSqlError* error)
{
    // PostgreSQL prepares only queries and row changes (not CREATE, say); a statement without
    // values is sent as it is, which also saves the server a round of preparing.
    if (values.isEmpty() && query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL) {
        if (query.exec(sql))
            return true;
        *error = query.lastError();
        return false;
    }
    if (!query.prepare(sql)) {
        *error = query.lastError();
        return false;
    }
    // Values bind by position: values[0] goes to the first placeholder.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

bool RunSql(QSqlDatabase db, const QString& sql, const QVariantList& values, QSqlError* error)
{
    QSqlQuery query(db);
    return RunSql(query, sql, values, error);
}

bool ReadUserVersion(QSqlDatabase db, int* version, QSqlError* error)
{
    QSqlQuery query(db);
    if (!RunSql(query, QStringLiteral("PRAGMA user_version"), {}, error))
        return false;
    if (!query.next()) {
        *error = query.lastError();
        return false;
    }
    *version = query.value(0).toInt();
    return true;
}

QString SqliteUri(const QString& path, const QString& parameters)
{
    // Full encoding escapes characters such as spaces, '?' and '#' in the path. `parameters` is
    // appended as given.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + u'?' + parameters;
}

} // namespace vantrel
