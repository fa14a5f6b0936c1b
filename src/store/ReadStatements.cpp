#include "store/ReadStatements.h"

#include "store/KeptStatements.h"

#include <optional>

namespace vantrel
{
namespace
{

// Binds, runs and reads `query`; false with its error. The statement lets go of its rows afterwards until its
// next run.
bool runAndRead(QSqlQuery& query, const QVariantList& values,
                const std::function<void(const QSqlQuery&)>& take, QSqlError* error)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    while (query.next())
        take(query);
    *error = query.lastError();
    query.finish();
    return !error->isValid();
}

} // namespace

bool ReadRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
              const std::function<void(const QSqlQuery&)>& take, QSqlError* error)
{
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
