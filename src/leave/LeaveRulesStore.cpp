/*
 * Loads and saves the leave rules through the book's option row. Any stored text that cannot be
 * read or parsed falls back to the default rules, and rules are validated before any write.
 */
#include "leave/LeaveRulesStore.h"

#include "holidays/HolidayStore.h"
#include "store/EmployeeRecords.h"

namespace vantrel
{

bool ReadLeaveRules(QSqlDatabase db, LeaveRules* rules, QString* error)
{
    *rules = LeaveRules();
    QString text;
    QString reason;
    // rules was reset to the defaults first, so every false return still leaves the defaults in
    // place.
    if (!ReadOption(db, LeaveRulesOption, &text, &reason)) {
        if (error)
            *error = QStringLiteral("假期规则无法读取，暂按默认规则：") + reason;
        return false;
    }
    // An empty option means no rules were stored, so the defaults stand and the result is success.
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

// CheckLeaveRules runs first; when it refuses, no transaction is opened and its message goes to
// error.
bool StoreLeaveRules(QSqlDatabase db, const LeaveRules& rules, QString* error)
{
    // The setting and its history row in one transaction.
    return CheckLeaveRules(rules, error) &&
           RunInTransaction(
               db,
               [&](QString* reason) {
                   return StoreOption(db, LeaveRulesOption, LeaveRulesText(rules), reason);
               },
               error);
}

} // namespace vantrel
