/*
 * Reads and stores one text column of the row with the lowest id in a table, both named by a
 * FirstRowText. Id 0 stands for no row: a read of an empty table gives id 0 and empty text, and a
 * store with id 0 inserts a new row instead of updating one.
 */
#include "store/FirstRowText.h"

#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace vantrel
{

bool ReadFirstRowText(QSqlDatabase db, const FirstRowText& place, qint64* id, QString* text, QString* error)
{
    QSqlQuery query(db);
    QSqlError failure;
    const QString sql =
        QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id LIMIT 1").arg(place.column, place.table);
    if (!RunSql(query, sql, {}, &failure))
        return Fail(error, DescribeSqlError(failure));
    *id = query.next() ? query.value(0).toLongLong() : 0;
    *text = *id ? query.value(1).toString() : QString();
    return true;
}

bool StoreFirstRowText(QSqlDatabase db, const FirstRowText& place, qint64 id, const QVariant& value,
                       QString* error)
{
    QSqlError failure;
    const bool stored =
        id ? RunSql(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(place.table, place.column),
                    {value, id}, &failure)
           : RunSql(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(place.table, place.column),
                    {value}, &failure);
    // Store failures are classified with ClassifySqlError into a StoreFaultText, while read
    // failures use DescribeSqlError.
    return stored ? true : Fail(error, StoreFaultText(ClassifySqlError(failure), failure.text()));
}

} // namespace vantrel
