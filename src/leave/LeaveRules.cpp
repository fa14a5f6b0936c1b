/*
 * Works out which leave kind ids feed the annual and 调休 balances, and checks a rules value before
 * it is stored or accepted after parsing. When the rules set no list, the kinds are matched by
 * name. CheckLeaveRules stops at the first test that fails, and refuse writes the reason only when
 * an error pointer is given.
 */
#include "leave/LeaveRules.h"

#include <QSet>

namespace vantrel
{
namespace
{

// Collects every kind whose name matches exactly, so two kinds both named 年假 both count; no match
// gives an empty list.
QVector<int> kindsNamed(const QString& name, const LeaveKinds& kinds)
{
    QVector<int> ids;
    for (const LeaveKind& kind : kinds) {
        if (kind.name == name)
            ids.append(kind.id);
    }
    return ids;
}

bool refuse(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

QVector<int> AnnualKindsOf(const LeaveRules& rules, const LeaveKinds& kinds)
{
    // A list that is set but empty is kept as it is, so no kind draws on the balance; only an
    // unset list falls back to the kinds matched by name.
    return rules.annualKinds ? *rules.annualKinds : kindsNamed(AnnualKindName, kinds);
}

QVector<int> BankKindsOf(const LeaveRules& rules, const LeaveKinds& kinds)
{
    return rules.bankKinds ? *rules.bankKinds : kindsNamed(BankKindName, kinds);
}

bool CheckLeaveRules(const LeaveRules& rules, QString* error)
{
    if (rules.carry.maxDays < 0 || rules.carry.maxDays > MaxCarryDays)
        return refuse(error, QStringLiteral("结转天数须在 0 到 %1 之间").arg(MaxCarryDays));
    // The carry day is checked in a leap year: 29 February is valid (the 28th in other years).
    if (!QDate(2000, rules.carry.untilMonth, rules.carry.untilDay).isValid())
        return refuse(error, QStringLiteral("结转有效期的日期无效"));
    if (rules.bankExpiryMonths < 0 || rules.bankExpiryMonths > MaxExpiryMonths)
        return refuse(error, QStringLiteral("调休有效期须在 0 到 %1 个月之间").arg(MaxExpiryMonths));
    for (auto fixed = rules.fixedAnnualDays.cbegin(); fixed != rules.fixedAnnualDays.cend(); ++fixed) {
        // Employee ids must be positive, while a fixed count of 0 days passes.
        if (fixed.key() <= 0 || fixed.value() < 0 || fixed.value() > MaxFixedAnnualDays)
            return refuse(error,
                          QStringLiteral("员工的固定年假天数须在 0 到 %1 之间").arg(MaxFixedAnnualDays));
    }
    // The overlap is tested only when both lists are set; kinds matched by name are not compared.
    if (rules.annualKinds && rules.bankKinds) {
        const QSet<int> annual(rules.annualKinds->cbegin(), rules.annualKinds->cend());
        for (int kind : *rules.bankKinds) {
            if (annual.contains(kind))
                return refuse(error, QStringLiteral("同一假别不能同时计入年假和调休"));
        }
    }
    return true;
}

} // namespace vantrel
