#include "roster/RosterStore.h"

#include "store/EmployeeRecords.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace vantrel
{
namespace
{

// The first row's id and text; id 0 when the table has no row.
bool readFirstRow(QSqlDatabase db, qint64* id, QString* text, QString* error)
{
    QSqlQuery query(db);
    QSqlError failure;
    if (!RunSql(query, QStringLiteral("SELECT id, namelists FROM namess ORDER BY id LIMIT 1"), {}, &failure))
        return Fail(error, DescribeSqlError(failure));
    *id = query.next() ? query.value(0).toLongLong() : 0;
    *text = *id ? query.value(1).toString() : QString();
    return true;
}

bool writeText(QSqlDatabase db, qint64 id, const QString& text, QString* error)
{
    QSqlError failure;
    const bool stored =
        id ? RunSql(db, QStringLiteral("UPDATE namess SET namelists = ? WHERE id = ?"), {text, id}, &failure)
           : RunSql(db, QStringLiteral("INSERT INTO namess (namelists) VALUES (?)"), {text}, &failure);
    return stored ? true : Fail(error, StoreFaultText(ClassifySqlError(failure), failure.text()));
}

} // namespace

QStringList RosterNames(const QString& rosterText)
{
    return rosterText.split(RosterLineBreak, Qt::SkipEmptyParts);
}

bool ReadRosterText(QSqlDatabase db, QString* text, QString* error)
{
    qint64 id = 0;
    return readFirstRow(db, &id, text, error);
}

bool StoreRosterChange(QSqlDatabase db, const RosterChange& change, bool* conflict, QString* error)
{
    if (conflict)
        *conflict = false;
    return RunInTransaction(
        db,
        [&](QString* reason) {
            qint64 id = 0;
            QString stored;
            if (!readFirstRow(db, &id, &stored, reason))
                return false;
            if (stored != change.expected) {
                if (conflict)
                    *conflict = true;
                return Fail(reason, QStringLiteral("名单已在别处被修改"));
            }
            // An empty roster is never stored: the last name stays.
            if (!change.text.isEmpty() && !writeText(db, id, change.text, reason))
                return false;
            return change.from.isEmpty() || MoveEmployeeRecords(db, change.from, change.to, reason);
        },
        error);
}

} // namespace vantrel
