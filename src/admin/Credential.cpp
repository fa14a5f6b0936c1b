#include "admin/Credential.h"

#include "store/EmployeeRecords.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace vantrel
{
namespace
{

// The first row's id (0 when the table has none) and credential.
bool readFirstRow(QSqlDatabase db, qint64* id, QString* credential, QString* error)
{
    *id = 0;
    credential->clear();
    if (!db.isOpen())
        return Fail(error, QStringLiteral("数据库未连接"));
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(query, QStringLiteral("SELECT id, mypass FROM passset ORDER BY id LIMIT 1"), {}, &failure))
        return Fail(error, DescribeSqlError(failure));
    if (query.next()) {
        *id = query.value(0).toLongLong();
        *credential = query.value(1).toString();
    }
    return true;
}

} // namespace

bool ReadCredential(QSqlDatabase db, QString* credential, QString* error)
{
    qint64 id = 0;
    return readFirstRow(db, &id, credential, error);
}

bool StoreCredential(QSqlDatabase db, const QString& credential, QString* error)
{
    const QVariant value =
        credential.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(credential);
    return RunInTransaction(
        db,
        [&](QString* reason) {
            qint64 id = 0;
            QString stored;
            if (!readFirstRow(db, &id, &stored, reason))
                return false;
            QSqlError failure;
            const bool written =
                id ? RunSql(db, QStringLiteral("UPDATE passset SET mypass = ? WHERE id = ?"), {value, id},
                            &failure)
                   : RunSql(db, QStringLiteral("INSERT INTO passset (mypass) VALUES (?)"), {value}, &failure);
            return written ? true : Fail(reason, StoreFaultText(ClassifySqlError(failure), failure.text()));
        },
        error);
}

} // namespace vantrel
