/*
 * Loads and saves the punch rules as one JSON text in a single option row. Reading resets the
 * caller's rules to the defaults first, so every failure leaves the defaults in place; storing
 * checks the rules before any write.
 */
#include "punch/PunchRulesStore.h"

#include "holidays/HolidayStore.h"
#include "store/EmployeeRecords.h"

namespace vantrel
{

bool ReadPunchRules(QSqlDatabase db, PunchRules* rules, QString* error)
{
    *rules = PunchRules();
    QString text;
    QString reason;
    if (!ReadOption(db, PunchRulesOption, &text, &reason)) {
        if (error)
            *error = QStringLiteral("考勤规则无法读取，暂按默认规则：") + reason;
        return false;
    }
    // No stored text yet: the defaults stand, and this is not an error.
    if (text.isEmpty())
        return true;
    PunchRules stored;
    if (!ParsePunchRules(text, &stored, &reason)) {
        if (error)
            *error = QStringLiteral("存储的考勤规则有误（%1），暂按默认规则").arg(reason);
        return false;
    }
    *rules = stored;
    return true;
}

bool StorePunchRules(QSqlDatabase db, const PunchRules& rules, QString* error)
{
    // The setting and its history row in one transaction.
    return CheckPunchRules(rules, error) &&
           RunInTransaction(
               db,
               [&](QString* reason) {
                   return StoreOption(db, PunchRulesOption, PunchRulesText(rules), reason);
               },
               error);
}

} // namespace vantrel
