// The book's change history: who the changes are recorded as, and what the history windows read.

#include "history/DayHistory.h"
#include "model/AttendanceBook.h"
#include "store/PunchStoreDays.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

namespace vantrel
{

void AttendanceBook::setHistoryActor(const HistoryActor& actor)
{
    m_journal.setActor(actor);
}

bool AttendanceBook::keepsHistory() const
{
    // Returns false while no database is open, without asking the store.
    return m_db.isOpen() && KeepsHistory(m_db);
}

bool AttendanceBook::readDayHistory(const QString& employee, const QDate& day, QVector<HistoryEntry>* entries,
                                    QString* error) const
{
    QSqlError sqlError;
    // The history is looked up by the day's key, built from the employee and the day. A SQL
    // failure becomes the error text.
    return ReadKeyHistory(m_db, DayTable, DayHistoryKey(employee, day), entries, &sqlError) ||
           Fail(error, DescribeSqlError(sqlError));
}

bool AttendanceBook::readHistory(const HistoryFilter& filter, qint64 before, int limit,
                                 const std::function<bool(const HistoryEntry&)>& take, QString* error) const
{
    QSqlError sqlError;
    return ReadHistory(m_db, filter, before, limit, take, &sqlError) ||
           Fail(error, DescribeSqlError(sqlError));
}

bool AttendanceBook::readHistoryAccounts(QStringList* accounts, QString* error) const
{
    QSqlError sqlError;
    return ReadHistoryAccounts(m_db, accounts, &sqlError) || Fail(error, DescribeSqlError(sqlError));
}

bool AttendanceBook::purgeHistory(int years, const QDateTime& now, qint64* removed, QString* error)
{
    if (!allows(Action::PurgeHistory, error))
        return false;
    // Fewer than one year is refused. Otherwise entries older than now minus years are purged; for
    // example, years 2 cuts at the same date two years back.
    if (years < 1)
        return Fail(error, QStringLiteral("保留的年数至少为 1 年"));
    QSqlError sqlError;
    if (!PurgeHistory(m_db, now.addYears(-years), removed, &sqlError))
        return Fail(error, DescribeSqlError(sqlError)) || failedWrite(error);
    return true;
}

// Adds one import history row for each swap actually made where the day's text differs. A day that
// was not stored reads as empty text, so a swap into an empty day shows empty before the new text.
// swapped is read at each index of swaps.
QVector<HistoryChange> AttendanceBook::swapHistory(const QVector<DaySwap>& swaps,
                                                   const QVector<bool>& swapped)
{
    QVector<HistoryChange> rows;
    const auto text = [](const DayRecord& record) {
        if (!record.stored)
            return QString();
        return DayStateText(
            {{{CategoryOfStatus(record.statusText), record.kind}, record.afternoon}, record.remark});
    };
    for (qsizetype n = 0; n < swaps.size(); ++n) {
        const DaySwap& swap = swaps.at(n);
        if (swapped.at(n) && text(swap.from) != text(swap.to))
            rows.append({HistoryKinds::Import, DayTable, DayHistoryKey(swap.employee, swap.day),
                         swap.employee, text(swap.from), text(swap.to)});
    }
    return rows;
}

} // namespace vantrel
