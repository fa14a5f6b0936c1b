/*
 * Counts one period's payroll columns in halves of a day. PayrollTally fixes each day's kind and a
 * running count of working days once per period, then serves one employee at a time. start resets
 * the counts and sets the employed range, add feeds the marked days, and counts derives absence as
 * the due halves left unaccounted. PayrollOf runs this for a single employee.
 */
#include "payroll/PayrollColumns.h"

#include <algorithm>

namespace vantrel
{
namespace
{

template <std::size_t N> bool among(const int (&statuses)[N], int status)
{
    return std::find(std::begin(statuses), std::end(statuses), status) != std::end(statuses);
}

} // namespace

PayDayKind PayDayKindOf(const HolidayCalendar& calendar, const QDate& day)
{
    // Statutory holidays are checked before days off, so a holiday that is also a day off counts
    // as a holiday.
    if (calendar.isStatutoryHoliday(day))
        return PayDayKind::StatutoryHoliday;
    return calendar.isDayOff(day) ? PayDayKind::RestDay : PayDayKind::Workday;
}

void PayrollCounts::add(const PayrollCounts& other)
{
    dueHalves += other.dueHalves;
    presentHalves += other.presentHalves;
    absentHalves += other.absentHalves;
    for (std::size_t kind = 0; kind < overtimeHalves.size(); ++kind)
        overtimeHalves[kind] += other.overtimeHalves[kind];
    annualRemaining += other.annualRemaining;
    annualKnown = annualKnown && other.annualKnown;
    bankRemaining += other.bankRemaining;
}

PayrollTally::PayrollTally(const PayPeriod& period, const HolidayCalendar& calendar,
                           const QVector<int>& present)
    : m_period(period)
{
    // An invalid period has no days; start then gets an empty employed range, and nothing is due.
    const int days = period.first.isValid() ? int(period.first.daysTo(period.last)) + 1 : 0;
    m_kinds.reserve(days);
    m_workdaysUpTo.reserve(days + 1);
    m_workdaysUpTo.append(0);
    for (int offset = 0; offset < days; ++offset) {
        const PayDayKind kind = PayDayKindOf(calendar, period.first.addDays(offset));
        m_kinds.append(kind);
        // m_workdaysUpTo[i] counts the working days among offsets 0..i-1. For a Monday-to-Sunday
        // week with the weekend off it is 0,1,2,3,4,5,5,5.
        m_workdaysUpTo.append(m_workdaysUpTo.last() + (kind == PayDayKind::Workday ? 1 : 0));
    }
    for (const int status : present) {
        // m_present is indexed by category number; 0 and numbers beyond the array are ignored.
        if (status > 0 && status < int(m_present.size()))
            m_present[std::size_t(status)] = true;
    }
}

int PayrollTally::workdaysBetween(int fromOffset, int toOffset) const
{
    if (toOffset < fromOffset)
        return 0;
    // Counts working days from fromOffset to toOffset, both included: in the week above, offsets
    // 2..6 give 5 - 2 = 3.
    return m_workdaysUpTo.at(toOffset + 1) - m_workdaysUpTo.at(fromOffset);
}

void PayrollTally::start(const Employee& employee)
{
    m_counts = PayrollCounts();
    m_accountedHalves = 0;
    const int last = int(m_kinds.size()) - 1;
    m_employedFrom =
        employee.hired.isValid() ? int(std::max<qint64>(0, m_period.first.daysTo(employee.hired))) : 0;
    m_employedTo =
        employee.left.isValid() ? int(std::min<qint64>(last, m_period.first.daysTo(employee.left))) : last;
    m_counts.dueHalves = HalvesPerDay * workdaysBetween(m_employedFrom, m_employedTo);
}

void PayrollTally::addHalf(int offset, const HalfMark& half, int halves)
{
    const PayDayKind kind = m_kinds.at(offset);
    const bool present =
        half.status > 0 && half.status < int(m_present.size()) && m_present[std::size_t(half.status)];
    const bool overtime = among(OvertimeStatuses, half.status);
    if (present)
        m_counts.presentHalves += halves;
    if (overtime)
        m_counts.overtimeHalves[std::size_t(kind)] += halves;
    const bool onLeave = among(LeaveStatuses, half.status) || half.kind > 0;
    // Present and overtime halves count on any day. Only halves on working days within the
    // employed range offset what is due, and a half that is both present and overtime is accounted
    // once.
    if (kind == PayDayKind::Workday && employedAt(offset) && (present || overtime || onLeave))
        m_accountedHalves += halves;
}

void PayrollTally::add(int offset, const DayMark& mark)
{
    if (offset < 0 || offset >= m_kinds.size())
        return;
    if (!mark.afternoon) {
        addHalf(offset, mark.morning, HalvesPerDay);
        return;
    }
    addHalf(offset, mark.morning, 1);
    addHalf(offset, *mark.afternoon, 1);
}

PayrollCounts PayrollTally::counts() const
{
    PayrollCounts counts = m_counts;
    // For example, 40 halves due with 36 accounted gives 4 absent. The clamp keeps the count from
    // going below zero.
    counts.absentHalves = std::max(0, counts.dueHalves - m_accountedHalves);
    return counts;
}

void SetPayrollBalances(PayrollCounts* counts, const LeaveYear& year)
{
    counts->annualKnown = year.annual.entitlement.known;
    counts->annualRemaining = counts->annualKnown ? year.annual.remaining : 0;
    counts->bankRemaining = year.bank.remaining;
}

PayrollCounts PayrollOf(const PayPeriod& period, const HolidayCalendar& calendar, const QVector<int>& present,
                        const Employee& employee, const QVector<MarkedDay>& days)
{
    PayrollTally tally(period, calendar, present);
    tally.start(employee);
    for (const MarkedDay& day : days) {
        if (day.day >= period.first && day.day <= period.last)
            tally.add(int(period.first.daysTo(day.day)), day.mark);
    }
    return tally.counts();
}

} // namespace vantrel
