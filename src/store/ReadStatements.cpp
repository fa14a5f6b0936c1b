#include "store/ReadStatements.h"

#include "store/KeptStatements.h"
#include "store/StoreEngine.h"

#include <optional>

namespace vantrel
{
namespace
{

// Binds, runs and reads `query`; false with its error (`ran` says whether it got as far as its
// rows). The statement lets go of its rows afterwards until its next run.
bool runAndRead(QSqlQuery& query, const QVariantList& values,
                const std::function<void(const QSqlQuery&)>& take, QSqlError* error, bool* ran = nullptr)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    if (ran)
        *ran = true;
    while (query.next())
        take(query);
    *error = query.lastError();
    query.finish();
    return !error->isValid();
}

} // namespace

QSqlQuery* ReadStatements::prepared(const QSqlDatabase& db, const QString& sql, QSqlError* error)
{
    if (KeptStatements* kept = KeptStatementsOf(db))
        return kept->prepared(db, sql, error);
    if (db.connectionName() != m_connection) {
        clear();
        m_connection = db.connectionName();
    }
    auto known = m_statements.find(sql);
    if (known != m_statements.end() && known->driver() == db.driver())
        return &*known;
    QSqlQuery query(db);
    query.setForwardOnly(ReadsRowByRow(db));
    if (!query.prepare(sql)) {
        *error = query.lastError();
        m_statements.remove(sql);
        return nullptr;
    }
    return &*m_statements.insert(sql, std::move(query));
}

void ReadStatements::forget(const QSqlDatabase& db, const QString& sql)
{
    if (KeptStatementsOf(db))
        ForgetStatement(db, sql);
    else
        m_statements.remove(sql);
}

void ReadStatements::clear()
{
    m_statements.clear();
    m_connection.clear();
}

bool ReadStatements::read(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                          const std::function<void(const QSqlQuery&)>& take, QSqlError* error)
{
    // Only a statement of this cache prepared before may have outlived its connection.
    const bool keptHere = !KeptStatementsOf(db) && m_statements.contains(sql);
    for (int attempt = keptHere ? 0 : 1; attempt < 2; ++attempt) {
        QSqlQuery* query = prepared(db, sql, error);
        if (!query)
            return false;
        bool ran = false;
        if (runAndRead(*query, values, take, error, &ran))
            return true;
        forget(db, sql); // (frees `query` when it is a kept one)
        if (ran || !db.isOpen())
            return false; // rows were handed on, or there is no connection to prepare on
    }
    return false;
}

bool ReadRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
              const std::function<void(const QSqlQuery&)>& take, QSqlError* error, ReadStatements* statements)
{
    if (statements)
        return statements->read(db, sql, values, take, error);
    std::optional<QSqlQuery> own;
    QSqlQuery* query = PreparedStatement(db, sql, own, error);
    if (!query)
        return false;
    if (runAndRead(*query, values, take, error))
        return true;
    ForgetStatement(db, sql); // (frees `query` when it is a kept one)
    return false;
}

} // namespace vantrel
