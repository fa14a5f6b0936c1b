/*
 * Reads and writes the stored administrator credential in the first row of passset's mypass
 * column, through the FirstRowText helpers. Each read first checks that the database is open.
 * StoreCredential reads the first row's id and writes to it within one transaction.
 */
#include "admin/Credential.h"

#include "store/EmployeeRecords.h"
#include "store/FirstRowText.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"

namespace vantrel
{
namespace
{

const FirstRowText CredentialRow{QStringLiteral("passset"), QStringLiteral("mypass")};

// The first row's id (0 when the table has none) and credential.
bool readFirstRow(QSqlDatabase db, qint64* id, QString* credential, QString* error)
{
    *id = 0;
    credential->clear();
    if (!db.isOpen())
        return Fail(error, QStringLiteral("数据库未连接"));
    return ReadFirstRowText(db, CredentialRow, id, credential, error);
}

} // namespace

bool ReadCredential(QSqlDatabase db, QString* credential, QString* error)
{
    // Only the credential is wanted; the row id is dropped.
    qint64 id = 0;
    return readFirstRow(db, &id, credential, error);
}

bool StoreCredential(QSqlDatabase db, const QString& credential, QString* error)
{
    // An empty credential is written as a typed null QVariant rather than as empty text.
    const QVariant value =
        credential.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(credential);
    return RunInTransaction(
        db,
        [&](QString* reason) {
            qint64 id = 0;
            QString stored;
            if (!readFirstRow(db, &id, &stored, reason))
                return false;
            return StoreFirstRowText(db, CredentialRow, id, value, reason);
        },
        error);
}

} // namespace vantrel
