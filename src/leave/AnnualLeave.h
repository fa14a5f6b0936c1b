#pragma once

// The statutory annual leave an employee is due in a year (widget-free, pure).
//
// How the days are reckoned:
// - Full-year days by cumulative years worked, counted from 参加工作日期 (《职工带薪年休假条例》
//   第三条): less than 1 year none, from 1 year 5 days, from 10 years 10 days, from 20 years 15 days.
// - n years are reached on the n-th anniversary of 参加工作日期. A start on 29 February reaches
//   its anniversary in a year without that day on 1 March: on 28 February the full year is one day
//   short.
// - The year is cut where the days due change: at joining (入职) and leaving (离职) within the year
//   and on a day inside the year on which 1, 10 or 20 years are reached. Each part counts its
//   calendar days (both ends included) times the full-year days of its tier; the sum is divided
//   by 365 and the fraction below one day is dropped once, at the end. For joining this is
//   《企业职工带薪年休假实施办法》第五条 (remaining calendar days ÷ 365 × full-year days), for
//   leaving its 第十二条 (days passed ÷ 365 × full-year days; the days already taken are what the
//   balance takes off); a change of tier is prorated the same way, by the days before and after
//   the anniversary (the common reading of 第五条 for a change within the year).
// - 365 is the divisor in a leap year too, as the statute writes it; no year gives more than the
//   highest full-year days of its parts (366 days of one tier give that tier's days).
// - An office that gives more sets a fixed number of days a year for the employee: it replaces
//   the statutory full-year days and is prorated for joining and leaving the same way.
// - Without 参加工作日期 (and without a fixed number) the days are unknown, never 0.

#include <QDate>
#include <QString>
#include <optional>

namespace vantrel
{

// The divisor of the statute's proportions.
constexpr int StatuteYearDays = 365;

// The full-year days due after `years` of cumulative work.
int StatutoryAnnualDays(int years);
// The day on which `years` of work from `started` are complete (29 February: 1 March in a year
// without it).
QDate WorkAnniversary(const QDate& started, int years);
// The whole years of work from `started` complete on `day` (0 before the first anniversary).
int YearsWorkedOn(const QDate& started, const QDate& day);

// What an employee's annual leave depends on.
struct LeaveDates {
    QDate startedWork; // 参加工作日期; null when unknown
    QDate hired;       // 入职日期; null: employed from before any year asked
    QDate left;        // 离职日期; null while employed
};

struct AnnualEntitlement {
    bool known = false;    // false: no 参加工作日期 (the days are unknown, not 0)
    int days = 0;          // the year's days, whole
    bool employed = false; // employed on some day of the year
    QString explanation;   // how the days were reached, in Chinese, one step a line
};

// The days due in `year`; `fixedDays` replaces the statutory full-year days when set.
AnnualEntitlement AnnualEntitlementOf(const LeaveDates& dates, int year, std::optional<int> fixedDays = {});

} // namespace vantrel
