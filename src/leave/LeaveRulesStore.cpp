#include "leave/LeaveRulesStore.h"

#include "holidays/HolidayStore.h"

namespace vantrel
{

bool ReadLeaveRules(QSqlDatabase db, LeaveRules* rules, QString* error)
{
    *rules = LeaveRules();
    QString text;
    QString reason;
    if (!ReadOption(db, LeaveRulesOption, &text, &reason)) {
        if (error)
            *error = QStringLiteral("假期规则无法读取，暂按默认规则：") + reason;
        return false;
    }
    if (text.isEmpty())
        return true;
    LeaveRules stored;
    if (!ParseLeaveRules(text, &stored, &reason)) {
        if (error)
            *error = QStringLiteral("存储的假期规则有误（%1），暂按默认规则").arg(reason);
        return false;
    }
    *rules = stored;
    return true;
}

bool StoreLeaveRules(QSqlDatabase db, const LeaveRules& rules, QString* error)
{
    return CheckLeaveRules(rules, error) && StoreOption(db, LeaveRulesOption, LeaveRulesText(rules), error);
}

} // namespace vantrel
