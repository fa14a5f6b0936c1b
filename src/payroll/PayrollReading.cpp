/*
 * Counts the payroll columns of a period's rows as the records stream in, reusing one PayrollTally
 * row after row. Records must come in row order, because add calls reachRow, which finishes every
 * earlier row. Without a balances reader, each row keeps its balance-moving days and reachRow
 * reckons its year at the period's end. With a reader, finish fetches all balances at once.
 */
#include "payroll/PayrollReading.h"

#include "leave/LeaveDaysStore.h"

#include <algorithm>

namespace vantrel
{
namespace
{

bool movesBalance(const HalfMark& half, const QVector<int>& kinds)
{
    // A half moves a balance when its leave kind is an annual or bank kind, or when its category
    // is overtime.
    return kinds.contains(half.kind) || std::find(std::begin(OvertimeStatuses), std::end(OvertimeStatuses),
                                                  half.status) != std::end(OvertimeStatuses);
}

} // namespace

PayrollReading::PayrollReading(const PayrollSource& source, const PayPeriod& period, const Employees& rows,
                               const LeaveKinds& kinds, const HolidayCalendar& calendar)
    : m_source(source), m_period(period), m_rows(rows), m_kinds(kinds), m_calendar(calendar),
      m_tally(period, calendar, source.settings.presentStatuses),
      m_balanceKinds(AnnualKindsOf(source.rules, kinds) + BankKindsOf(source.rules, kinds))
{
    m_counts.reserve(rows.size());
    // There is one list of balance days per row, so any row can be indexed before it is reached.
    m_balanceDays.resize(rows.size());
}

bool PayrollReading::readEarlierDays(QSqlDatabase db, const QStringList& names, QString* error)
{
    // The annual leave from the start of the year before; the bank from the first day recorded.
    const QDate last = m_period.first.addDays(-1);
    // Nothing is read when the balances come from the reader or the period's first day is invalid.
    if (m_source.balances || !last.isValid())
        return true;
    const LeaveDaysAsked asked{
        LeaveReadFirst(m_period.last.year()), last, QDate(), AnnualKindsOf(m_source.rules, m_kinds),
        BankKindsOf(m_source.rules, m_kinds), true};
    // The callback files each day by row index, so `names` must follow the order of the rows.
    return ReadLeaveDays(
        db, names, asked, [this](int row, const MarkedDay& day) { m_balanceDays[row].append(day); }, error);
}

void PayrollReading::reachRow(int row)
{
    // For example, from m_row 0, reaching row 2 finishes row 0, starts and finishes row 1, and
    // starts row 2. A row without records still gets counts, with all its due halves absent.
    while (m_row < row) {
        if (m_row >= 0) {
            PayrollCounts counts = m_tally.counts();
            if (!m_source.balances)
                SetPayrollBalances(&counts,
                                   LeaveYearOf(m_rows.at(m_row), m_period.last.year(), m_source.rules,
                                               m_kinds, m_calendar, m_balanceDays.at(m_row), m_period.last));
            m_counts.append(counts);
            // The row's days are no longer needed once its balances are set.
            m_balanceDays[m_row] = {};
        }
        if (++m_row < m_rows.size())
            m_tally.start(m_rows.at(m_row));
    }
}

void PayrollReading::add(int row, int offset, const DayMark& mark)
{
    reachRow(row);
    m_tally.add(offset, mark);
    if (m_source.balances)
        return;
    if (movesBalance(mark.morning, m_balanceKinds) ||
        (mark.afternoon && movesBalance(*mark.afternoon, m_balanceKinds)))
        m_balanceDays[row].append({m_period.first.addDays(offset), mark});
}

bool PayrollReading::finish(QVector<PayrollCounts>* counts, QString* error)
{
    // Reaching one past the last row finishes that row without starting another.
    reachRow(int(m_rows.size()));
    if (m_source.balances) {
        QVector<LeaveYear> years;
        if (!m_source.balances(m_rows, m_period.last, &years, error))
            return false;
        for (int row = 0; row < m_counts.size() && row < years.size(); ++row)
            SetPayrollBalances(&m_counts[row], years.at(row));
    }
    *counts = m_counts;
    return true;
}

QStringList PayrollHeadings()
{
    return {QStringLiteral("应出勤天数"), QStringLiteral("实际出勤天数"),  QStringLiteral("缺勤天数"),
            QStringLiteral("年假余额"),   QStringLiteral("调休余额"),      QStringLiteral("工作日加班"),
            QStringLiteral("休息日加班"), QStringLiteral("法定节假日加班")};
}

QList<int> PayrollHalves(const PayrollCounts& counts)
{
    return {counts.dueHalves,
            counts.presentHalves,
            counts.absentHalves,
            counts.annualKnown ? counts.annualRemaining : UnknownHalves,
            counts.bankRemaining,
            counts.overtimeOn(PayDayKind::Workday),
            counts.overtimeOn(PayDayKind::RestDay),
            counts.overtimeOn(PayDayKind::StatutoryHoliday)};
}

QString PayrollCellText(int halves)
{
    return halves == UnknownHalves ? UnknownText : HalvesText(halves);
}

} // namespace vantrel
