/*
 * Reads and changes the roster text in the first row of the namess table through the FirstRowText
 * helpers. StoreRosterChange does its compare, its write and the optional record move inside one
 * transaction.
 */
#include "roster/RosterStore.h"

#include "store/EmployeeRecords.h"
#include "store/FirstRowText.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"

namespace vantrel
{
namespace
{

const FirstRowText RosterRow{QStringLiteral("namess"), QStringLiteral("namelists")};

} // namespace

QStringList RosterNames(const QString& rosterText)
{
    // Empty parts are skipped: A\r\n\r\nB\r\n gives A and B, and a last name without CR LF is
    // still taken.
    return rosterText.split(RosterLineBreak, Qt::SkipEmptyParts);
}

bool ReadRosterText(QSqlDatabase db, QString* text, QString* error)
{
    qint64 id = 0;
    return ReadFirstRowText(db, RosterRow, &id, text, error);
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
            if (!ReadFirstRowText(db, RosterRow, &id, &stored, reason))
                return false;
            // The comparison happens in the same transaction as the write, and the row id read
            // here is the one stored to.
            if (stored != change.expected) {
                if (conflict)
                    *conflict = true;
                return Fail(reason, QStringLiteral("名单已在别处被修改"));
            }
            // An empty roster is never stored: the last name stays.
            if (!change.text.isEmpty() && !StoreFirstRowText(db, RosterRow, id, change.text, reason))
                return false;
            return change.from.isEmpty() || MoveEmployeeRecords(db, change.from, change.to, reason);
        },
        error);
}

} // namespace vantrel
