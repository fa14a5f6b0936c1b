// The book's punch rules (设置 → 考勤规则…), kept in its options.

#include "model/AttendanceBook.h"

#include "punch/PunchRulesStore.h"

namespace vantrel
{

bool AttendanceBook::reloadPunchRules(QString* error)
{
    PunchRules rules;
    QString reason;
    const bool read = ReadPunchRules(m_db, &rules, &reason);
    m_punchRulesError = read ? QString() : reason;
    if (rules != m_punchRules) {
        m_punchRules = rules;
        emit punchRulesChanged();
    }
    return read || Fail(error, reason);
}

bool AttendanceBook::storePunchRules(const PunchRules& rules, QString* error)
{
    if (!allows(Action::PunchRules, error))
        return false;
    if (!StorePunchRules(m_db, rules, error))
        return failedWrite(error);
    m_punchRulesError.clear();
    if (rules != m_punchRules) {
        m_punchRules = rules;
        emit punchRulesChanged();
    }
    return true;
}

} // namespace vantrel
