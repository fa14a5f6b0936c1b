// The book's leave balance rules (设置 → 假期规则…), kept in its options.

#include "model/AttendanceBook.h"

#include "leave/LeaveRulesStore.h"

namespace vantrel
{

bool AttendanceBook::reloadLeaveRules(QString* error)
{
    LeaveRules rules;
    QString reason;
    // The rules read are held even when the read fails, with its reason kept in m_leaveRulesError;
    // a good read clears that reason.
    const bool read = ReadLeaveRules(m_db, &rules, &reason);
    m_leaveRulesError = read ? QString() : reason;
    if (rules != m_leaveRules) {
        m_leaveRules = rules;
        emit leaveRulesChanged();
    }
    return read || Fail(error, reason);
}

bool AttendanceBook::storeLeaveRules(const LeaveRules& rules, QString* error)
{
    // This needs the LeaveKinds permission. After a successful store, the held rules are set from
    // rules directly, without reading them back.
    if (!allows(Action::LeaveKinds, error))
        return false;
    if (!StoreLeaveRules(m_db, rules, error))
        return failedWrite(error);
    m_leaveRulesError.clear();
    if (rules != m_leaveRules) {
        m_leaveRules = rules;
        emit leaveRulesChanged();
    }
    return true;
}

} // namespace vantrel
