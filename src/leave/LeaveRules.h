#pragma once

// The office's leave balance rules (设置 → 假期规则…), kept in the book's options as a JSON text:
// which kinds of leave draw on the annual leave and on the 调休 bank, the carry-over of annual
// leave, the bank's expiry and the employees given a fixed number of annual days. Widget-free.

#include "leave/LeaveBalance.h"
#include "legend/LeaveKinds.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

namespace vantrel
{

// The default kinds of each balance, by name.
inline const QString AnnualKindName = QStringLiteral("年假");
inline const QString BankKindName = QStringLiteral("调休");
// The legend categories whose days off worked credit the 调休 bank (普通加班, 节日加班).
inline constexpr int BankCreditStatuses[] = {6, 7};
constexpr int MaxCarryDays = 365;
constexpr int MaxExpiryMonths = 120;
constexpr int MaxFixedAnnualDays = 365;

struct LeaveRules {
    // The kind ids drawing on each balance; unset: the kinds named 年假 and 调休.
    std::optional<QVector<int>> annualKinds;
    std::optional<QVector<int>> bankKinds;
    CarryOver carry;
    int bankExpiryMonths = 0;           // 0: credits never expire
    QHash<qint64, int> fixedAnnualDays; // by employee id: days a year instead of the statute's
    bool operator==(const LeaveRules&) const = default;

    std::optional<int> fixedDaysOf(qint64 employee) const
    {
        const auto found = fixedAnnualDays.constFind(employee);
        return found == fixedAnnualDays.constEnd() ? std::optional<int>() : std::optional<int>(*found);
    }
};

// The kinds drawing on each balance: the rules' own, or those named 年假 / 调休.
QVector<int> AnnualKindsOf(const LeaveRules& rules, const LeaveKinds& kinds);
QVector<int> BankKindsOf(const LeaveRules& rules, const LeaveKinds& kinds);

// Whether the rules make sense (numbers in range, a valid carry day, no kind on both balances);
// false with a Chinese `error` naming the first that does not.
bool CheckLeaveRules(const LeaveRules& rules, QString* error);

// The rules as stored (a JSON text) and back; missing fields keep their defaults, a text that is
// no rules or holds a bad value gives false with a Chinese `error`.
QString LeaveRulesText(const LeaveRules& rules);
bool ParseLeaveRules(const QString& text, LeaveRules* rules, QString* error);

} // namespace vantrel
