// The book's writes of a punch import: punches, clock numbers, marks and days in one transaction;
// the days put back and marked again by its undo and redo.

#include "model/AttendanceBook.h"
#include "store/PunchStore.h"
#include "store/PunchStoreDays.h"
#include "store/StoreEngine.h"
#include "store/StoredValues.h"

namespace vantrel
{

bool AttendanceBook::storePunchImport(const PunchWrite& write, const QVector<DayChange>& days, QString* error)
{
    if (!allows(Action::PunchImport, error))
        return false;
    StoreFailure failure;
    QSqlError sqlError;
    if (!BeginWrite(m_db, &sqlError)) {
        Failed(&failure, sqlError);
        return failedDays(failure, error);
    }
    const DayHistoryKind imported(m_journal, HistoryKinds::Import);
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

bool AttendanceBook::swapHeldDays(const QVector<DaySwap>& swaps, QVector<bool>* swapped, QString* error)
{
    if (!allows(Action::PunchImport, error))
        return false;
    StoreFailure failure;
    QSqlError sqlError;
    if (!BeginWrite(m_db, &sqlError)) {
        Failed(&failure, sqlError);
        return failedDays(failure, error);
    }
    bool stored = SwapHeldDays(m_db, swaps, swapped, &failure) &&
                  (WriteHistory(m_db, swapHistory(swaps, *swapped), &sqlError) || Failed(&failure, sqlError));
    if (stored && !CommitWrite(m_db, &sqlError))
        stored = Failed(&failure, sqlError);
    if (!stored) {
        RollbackWrite(m_db);
        swapped->fill(false, swaps.size());
        return failedDays(failure, error);
    }
    QVector<DayChange> changes;
    for (qsizetype n = 0; n < swaps.size(); ++n) {
        const DaySwap& swap = swaps.at(n);
        if (swapped->at(n))
            changes.append({swap.employee, swap.day, CategoryOfStatus(swap.to.statusText), swap.to.remark,
                            swap.to.kind, swap.to.afternoon});
    }
    announceStored(changes);
    return true;
}

} // namespace vantrel
