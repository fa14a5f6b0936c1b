#pragma once

// The payroll columns of every row of a period's summary, counted while the period's records are
// read: the records are read from the start of the year before the period's end (what the leave
// balances are reckoned from), the period's own days counted into the columns and the days that
// move a balance kept until each employee's balances are worked out once. Widget-free.

#include "leave/LeaveRules.h"
#include "payroll/PayrollColumns.h"

namespace vantrel
{

// What the payroll columns need besides the period's records.
struct PayrollSource {
    PaySettings settings;
    LeaveRules rules;
};

class PayrollReading
{
public:
    // `rows`: the summary's employees in list order.
    PayrollReading(const PayrollSource& source, const PayPeriod& period, const Employees& rows,
                   const LeaveKinds& kinds, const HolidayCalendar& calendar);

    // The first day whose records are to be read (the period ends on its own last day).
    QDate readFirst() const { return m_readFirst; }
    // Days from readFirst() to the period's first day.
    int periodOffset() const { return m_periodOffset; }
    // A record of row `row` (in list order, then by date), `offset` days from readFirst().
    void add(int row, int offset, const DayMark& mark);
    // The counts of every row, with its balances at the period's end.
    QVector<PayrollCounts> finish();

private:
    // Finishes the rows before `row` that are not finished yet.
    void reachRow(int row);

    PayrollSource m_source;
    PayPeriod m_period;
    Employees m_rows;
    LeaveKinds m_kinds;
    const HolidayCalendar& m_calendar;
    QDate m_readFirst;
    int m_periodOffset = 0;
    PayrollTally m_tally;
    QVector<int> m_balanceKinds;
    int m_row = -1; // the row being counted
    QVector<MarkedDay> m_balanceDays;
    QVector<PayrollCounts> m_counts;
};

// "应出勤天数", "实际出勤天数", "缺勤天数", "年假余额", "调休余额", "工作日加班", "休息日加班",
// "法定节假日加班".
QStringList PayrollHeadings();
// The numbers under those headings, in halves of days.
QList<int> PayrollHalves(const PayrollCounts& counts);

} // namespace vantrel
