// The book's write of a punch import: punches, clock numbers, marks and days in one transaction.

#include "model/AttendanceBook.h"
#include "store/PunchStore.h"
#include "store/StoreEngine.h"

namespace vantrel
{

bool AttendanceBook::storePunchImport(const PunchWrite& write, const QVector<DayChange>& days, QString* error)
{
    StoreFailure failure;
    QSqlError sqlError;
    if (!BeginWrite(m_db, &sqlError)) {
        Failed(&failure, sqlError);
        return failedDays(failure, error);
    }
    bool stored = WritePunches(m_db, write, &failure) && UpsertDayChanges(m_db, days, &failure);
    if (stored && !CommitWrite(m_db, &sqlError))
        stored = Failed(&failure, sqlError);
    if (!stored) {
        RollbackWrite(m_db);
        ForgetDayStatements(m_db);
        return failedDays(failure, error);
    }
    if (!write.clockNumbers.isEmpty())
        readRoster(nullptr);
    announceStored(days);
    return true;
}

} // namespace vantrel
