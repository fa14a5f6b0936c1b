#pragma once

// The payroll columns of one employee and pay period (widget-free, pure), counted in halves of a day:
//
// - 应出勤: the working days of the period (the weekend and the holiday table, 调休上班 days
//   included) on which the employee was employed (from 入职 to 离职, both included).
// - 实际出勤: the halves marked with a category counted as present (PaySettings).
// - 缺勤: the halves of the working days due that are neither present, nor on leave (休假, 请假 or a
//   kind of leave), nor overtime; a working day without a record counts as absent.
// - 年假余额 / 调休余额: what the balances leave at the period's end, days after it not counted.
// - Overtime (普通加班, 节日加班) split by the kind of day it was marked on: a working day, a rest
//   day (a weekend or a day moved by 调休) or a statutory holiday.

#include "employees/Employee.h"
#include "holidays/HolidayCalendar.h"
#include "leave/LeaveYear.h"
#include "payroll/PayPeriod.h"

#include <QVector>
#include <array>

namespace vantrel
{

enum class PayDayKind { Workday = 0, RestDay = 1, StatutoryHoliday = 2 };
constexpr int PayDayKindCount = 3;

// The legend categories of leave (休假, 请假) and of overtime (普通加班, 节日加班).
inline constexpr int LeaveStatuses[] = {2, 3};
inline constexpr int OvertimeStatuses[] = {6, 7};

PayDayKind PayDayKindOf(const HolidayCalendar& calendar, const QDate& day);

struct PayrollCounts {
    int dueHalves = 0;
    int presentHalves = 0;
    int absentHalves = 0;
    std::array<int, PayDayKindCount> overtimeHalves{}; // by PayDayKind
    int annualRemaining = 0; // 0 while the entitlement is unknown (no 参加工作日期)
    bool annualKnown = true; // false: the entitlement is unknown, and so is what remains
    int bankRemaining = 0;
    bool operator==(const PayrollCounts&) const = default;

    int overtimeOn(PayDayKind kind) const { return overtimeHalves[std::size_t(kind)]; }
    // Adds `other`'s counts; the annual leave left stays known only while both are.
    void add(const PayrollCounts& other);
};

// Counts one period's days employee by employee, the days handed in by their offset from the first.
class PayrollTally
{
public:
    PayrollTally(const PayPeriod& period, const HolidayCalendar& calendar, const QVector<int>& present);

    // Starts the counts of `employee`.
    void start(const Employee& employee);
    // One marked day of the employee started last (`offset` within the period).
    void add(int offset, const DayMark& mark);
    // The counts of the employee started last.
    PayrollCounts counts() const;

private:
    int workdaysBetween(int fromOffset, int toOffset) const;
    bool employedAt(int offset) const { return offset >= m_employedFrom && offset <= m_employedTo; }
    void addHalf(int offset, const HalfMark& half, int halves);

    PayPeriod m_period;
    QVector<PayDayKind> m_kinds; // by offset
    QVector<int> m_workdaysUpTo; // working days before each offset (one more entry than days)
    std::array<bool, 9> m_present{};
    PayrollCounts m_counts;
    int m_accountedHalves = 0;
    int m_employedFrom = 0;
    int m_employedTo = -1;
};

// The balances remaining, from the employee's year reckoned up to the period's end.
void SetPayrollBalances(PayrollCounts* counts, const LeaveYear& year);

// The counts of one employee from the marked days (any order; days outside the period are left
// out), without balances.
PayrollCounts PayrollOf(const PayPeriod& period, const HolidayCalendar& calendar, const QVector<int>& present,
                        const Employee& employee, const QVector<MarkedDay>& days);

} // namespace vantrel
