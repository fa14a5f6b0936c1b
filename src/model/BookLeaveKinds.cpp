// The attendance book's kinds of leave.

#include "legend/LeaveKindStore.h"
#include "model/AttendanceBook.h"

#include "history/ChangeHistory.h"

namespace vantrel
{

bool AttendanceBook::readLeaveKinds(QString* error)
{
    LeaveKinds kinds;
    const bool read = ReadLeaveKinds(m_db, &kinds, error);
    // The held kinds are replaced and announced only when they differ. The return value is the
    // read's own, and a failed read still hands over whatever it filled.
    if (kinds != m_leaveKinds) {
        m_leaveKinds = kinds;
        emit leaveKindsChanged();
    }
    return read;
}

bool AttendanceBook::storeLeaveKinds(const LeaveKinds& expected, const LeaveKinds& kinds, bool* conflict,
                                     QString* error)
{
    if (!allows(Action::LeaveKinds, conflict, error))
        return false;
    bool changedElsewhere = false;
    const StagedHistory staged(m_journal, LeaveKindHistory(expected, kinds));
    // A failure that the store marks as changed elsewhere is reported as a conflict, and the kinds
    // are read again.
    if (!WriteLeaveKinds(m_db, expected, kinds, &changedElsewhere, error)) {
        if (conflict)
            *conflict = changedElsewhere;
        if (changedElsewhere)
            readLeaveKinds(nullptr);
        return failedWrite(error);
    }
    if (conflict)
        *conflict = false;
    readLeaveKinds(nullptr);
    return true;
}

} // namespace vantrel
