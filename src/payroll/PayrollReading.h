#pragma once

// The payroll columns of every row of a period's summary, counted while the period's records are
// read. The balances come from the book (PayrollSource::balances), as the team sheet shows them;
// without one (the command line) they are reckoned here: the annual leave from the start of the
// year before the period's end and the 调休 bank from the first day recorded, of the days before
// the period only those that move a balance read (one query), the period's own ones taken as they
// are read, each employee's balances worked out once. Widget-free.

#include "leave/LeaveRules.h"
#include "payroll/PayrollColumns.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <limits>

namespace vantrel
{

// Reads the balances of `rows` as they stand at the end of `day` (AttendanceBook::leaveBalancesAt).
using ReadBalances =
    std::function<bool(const Employees& rows, const QDate& day, QVector<LeaveYear>* years, QString* error)>;

// What the payroll columns need besides the period's records.
struct PayrollSource {
    PaySettings settings;
    LeaveRules rules;
    ReadBalances balances; // unset: reckoned from the days read here
};

class PayrollReading
{
public:
    // `rows`: the summary's employees in list order.
    PayrollReading(const PayrollSource& source, const PayPeriod& period, const Employees& rows,
                   const LeaveKinds& kinds, const HolidayCalendar& calendar);

    // Reads the days before the period that move a balance of the rows (named `names`, in order),
    // unless the source reads the balances.
    bool readEarlierDays(QSqlDatabase db, const QStringList& names, QString* error);
    // A record of the period: row `row` (in list order, then by date), `offset` days from its first.
    void add(int row, int offset, const DayMark& mark);
    // The counts of every row, with its balances at the period's end; false when the balances
    // cannot be read.
    bool finish(QVector<PayrollCounts>* counts, QString* error);

private:
    // Finishes the rows before `row` that are not finished yet.
    void reachRow(int row);

    PayrollSource m_source;
    PayPeriod m_period;
    Employees m_rows;
    LeaveKinds m_kinds;
    const HolidayCalendar& m_calendar;
    PayrollTally m_tally;
    QVector<int> m_balanceKinds;
    int m_row = -1;                            // the row being counted
    QVector<QVector<MarkedDay>> m_balanceDays; // by row
    QVector<PayrollCounts> m_counts;
};

// "应出勤天数", "实际出勤天数", "缺勤天数", "年假余额", "调休余额", "工作日加班", "休息日加班",
// "法定节假日加班".
QStringList PayrollHeadings();
// A number of the columns that is not known (年假余额 without a known entitlement), shown as
// UnknownText wherever the columns go, never as 0.
inline constexpr int UnknownHalves = std::numeric_limits<int>::min();
inline const QString UnknownText = QStringLiteral("未知");
// The numbers under those headings, in halves of days (or UnknownHalves).
QList<int> PayrollHalves(const PayrollCounts& counts);
// A count in halves as the files and windows show it: HalvesText, or UnknownText.
QString PayrollCellText(int halves);

} // namespace vantrel
