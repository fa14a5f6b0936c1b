/*
 * Builds a period's export from the attendance database. startResult resets the result and gives
 * each employee chosen by rowsOf a name, an empty summary row and a zeroed grid row.
 * ReadPeriodRecords then streams every stored day through PeriodTally, and through the payroll
 * reading when one is set. The tally counts the day into the summary, writes its grid cell and
 * holds or only counts its detail row, and finish sums the rows into the total. Detail rows are
 * later visited from memory or, once the held limit was passed, by reading the records again.
 */
#include "export/PeriodExport.h"

#include "export/SummaryGroups.h"

#include "holidays/HolidayStore.h"
#include "legend/LeaveKindStore.h"
#include "store/DateText.h"
#include "store/EmployeeStore.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace vantrel
{
namespace
{

// Held detail rows visited between two questions whether to go on.
constexpr int RowsBetweenChecks = 8192;

// Indexed by WeekdayNumber(day) - 1 in WeekdayName, so Monday comes first and the number must be
// 1..7.
constexpr const char16_t* WeekdayNames[7] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                             u"星期五", u"星期六", u"星期日"};

// A status of 1..8 adds to halves[status - 1] and a kind id above 0 to kindHalves; 0 in either
// counts nothing. `halves` is HalvesPerDay for a whole day and 1 for a half.
void countHalf(SummaryRow* row, const HalfMark& half, int halves)
{
    if (half.status > 0)
        row->halves[std::size_t(half.status - 1)] += halves;
    if (half.kind > 0)
        row->kindHalves[half.kind] += halves;
}

// Only the whole day's or morning's category counts as a record; the afternoon's adds halves
// alone. For example, morning category 3 with afternoon 1 gives counts[2] + 1, halves[2] + 1 and
// halves[0] + 1.
void countDay(SummaryRow* row, const DayMark& mark, bool hasRemark)
{
    const int category = mark.morning.status;
    if (category > 0) {
        ++row->counts[std::size_t(category - 1)];
        ++row->daysWithCategory;
    }
    countHalf(row, mark.morning, mark.afternoon ? 1 : HalvesPerDay);
    if (mark.afternoon)
        countHalf(row, *mark.afternoon, 1);
    row->markedHalves += MarkedHalves(mark);
    if (hasRemark)
        ++row->remarks;
}

// Whether the day is worth a detail row.
bool hasDetail(const DayMark& mark, QByteArrayView remark)
{
    // A day with no marked half still gets a row when it carries a morning kind or a remark.
    return MarkedHalves(mark) > 0 || mark.morning.kind > 0 || !remark.isEmpty();
}

DetailRow detailOf(int row, const QDate& day, const DayMark& mark, QByteArrayView remark)
{
    // The remark is decoded from UTF-8 only when present; the afternoon is copied as it is.
    return {row,
            day,
            mark.morning.status,
            remark.isEmpty() ? QString() : QString::fromUtf8(remark),
            mark.morning.kind,
            mark.afternoon};
}

// The book's kinds that some day of the period records, in the book's order.
LeaveKinds kindsUsed(const LeaveKinds& kinds, const SummaryRow& total)
{
    LeaveKinds used;
    for (const LeaveKind& kind : kinds) {
        // value() gives 0 for an id never counted, so a kind gets a column only if some employee's
        // halves of it sum to non-zero.
        if (total.kindHalves.value(kind.id) != 0)
            used.append(kind);
    }
    return used;
}

// The rows of the export: the people of the source in the period and department asked for, else
// its names; each name once.
Employees rowsOf(const ExportSource& source, const QDate& first, const QDate& last)
{
    // The first employee of a name wins and later ones of that name are dropped, so the names stay
    // unique as row keys.
    Employees rows;
    QSet<QString> taken;
    const auto add = [&](const Employee& employee) {
        if (!taken.contains(employee.name)) {
            taken.insert(employee.name);
            rows.append(employee);
        }
    };
    for (const Employee& employee : source.people) {
        if ((!source.periodOnly || employee.listedInPeriod(first, last)) &&
            (source.department.isEmpty() || employee.department == source.department))
            add(employee);
    }
    // The bare names serve only when no employee records exist; then no period or department
    // filter applies. If records exist but all are filtered out, there are no rows.
    if (source.people.isEmpty()) {
        for (const QString& name : source.employees) {
            Employee employee;
            employee.name = name;
            add(employee);
        }
    }
    return rows;
}

void startResult(const ExportSource& source, const QDate& first, const QDate& last,
                 const QDateTime& exportedAt, PeriodExport* result)
{
    *result = PeriodExport();
    result->first = first;
    result->last = last;
    result->exportedAt = exportedAt;
    result->legend = source.legend;
    result->allKinds = source.kinds;
    result->holidays = source.holidays;
    result->total.employee = TotalRowCaption;
    // One zero byte per day; for 2015-03-01 to 2015-03-31 that is 31 cells. Without a grid the
    // rows stay empty, and PeriodTally::add leaves them so.
    const QByteArray noDays = source.withGrid ? QByteArray(result->dayCount(), '\0') : QByteArray();
    for (const Employee& employee : rowsOf(source, first, last)) {
        result->employees.append(employee.name);
        result->summary.append(
            SummaryRow{employee.name, {}, 0, 0, employee.staffNumber, employee.department, {}, {}, 0, {}});
        result->grid.append(noDays);
    }
}

QString subjectOf(const ExportSource& source)
{
    // An explicit subject wins, then the department, then EveryoneName.
    if (!source.subject.isEmpty())
        return source.subject;
    return source.department.isEmpty() ? EveryoneName : source.department;
}

// Counts the period's records into the result as they are read; keeps the detail rows when asked.
class PeriodTally
{
public:
    // A negative limit holds every detail row.
    PeriodTally(PeriodExport* result, qsizetype heldLimit) : m_result(result), m_heldLimit(heldLimit) {}

    void add(int row, int offset, const DayMark& mark, QByteArrayView remark)
    {
        // Every record counts into the summary, whether or not it makes a detail row.
        countDay(&m_result->summary[row], mark, !remark.isEmpty());
        QByteArray& days = m_result->grid[row];
        if (!days.isEmpty())
            days[offset] = GridCellOf(mark);
        if (!hasDetail(mark, remark))
            return;
        // Keeps counting after holding stops, so detailCount is always the full number of detail
        // rows.
        ++m_result->detailCount;
        if (!m_result->detailsHeld)
            return;
        // Passing the limit drops every held row at once and marks them streamed. With a limit of
        // 65536 the 65537th row clears them; with 0 the first one does.
        if (m_heldLimit >= 0 && m_result->detailCount > m_heldLimit) {
            m_result->details = {};
            m_result->detailsHeld = false;
            return;
        }
        m_result->details.append(detailOf(row, m_result->first.addDays(offset), mark, remark));
    }

    // Must run after the last record: the total sums the finished rows and the shown kinds depend
    // on that total.
    void finish()
    {
        for (const SummaryRow& summary : std::as_const(m_result->summary))
            AddSummaryRow(&m_result->total, summary);
        m_result->kinds = kindsUsed(m_result->allKinds, m_result->total);
    }

private:
    PeriodExport* m_result;
    qsizetype m_heldLimit;
};

bool visitHeldDetails(const PeriodExport& period, const QDate& first, const QDate& last,
                      const VisitDetail& visit, QString* error, const KeepGoing& keepGoing)
{
    int visited = 0;
    for (const DetailRow& row : period.details) {
        // Asks `keepGoing` on the 8192nd, 16384th, … row visited, including rows outside the
        // dates.
        if (++visited % RowsBetweenChecks == 0 && keepGoing && !keepGoing())
            return Fail(error, CancelledText);
        if (row.day >= first && row.day <= last)
            visit(row);
    }
    return true;
}

} // namespace

QString PeriodExport::captionOf(int category) const
{
    // Category 0 (no category) and any value outside 1..StatusCategoryCount give an empty caption.
    if (category < 1 || category > StatusCategoryCount)
        return {};
    return legend[std::size_t(category - 1)].caption;
}

LeaveKinds PeriodExport::kindsOf(int category) const
{
    LeaveKinds shown;
    // Looks only at the kinds the period uses, so a kind never recorded has no column.
    for (const LeaveKind& kind : kinds) {
        if (kind.category == category)
            shown.append(kind);
    }
    return shown;
}

QString PeriodExport::markText(int category, int kind, const std::optional<HalfMark>& afternoon) const
{
    // Names come from allKinds, so a kind unused in the totals still shows by name; kind 0 adds
    // nothing. Caption 休假 with kind 年假 gives 休假（年假）.
    const auto halfText = [this](int status, int kindId) {
        QString text = captionOf(status);
        for (const LeaveKind& known : allKinds) {
            if (kindId > 0 && known.id == kindId)
                text += u'（' + known.name + u'）';
        }
        return text;
    };
    if (!afternoon)
        return halfText(category, kind);
    return QStringLiteral("上午 ") + halfText(category, kind) + QStringLiteral(" 下午 ") +
           halfText(afternoon->status, afternoon->kind);
}

QString PeriodExport::gridText(char cell) const
{
    const QString morning = captionOf(GridMorning(cell));
    // A whole day shows its one caption; a split day joins both with '/'. An afternoon without a
    // category leaves the text after the slash empty.
    if (GridAfternoon(cell) < 0)
        return morning;
    return morning + u'/' + captionOf(GridAfternoon(cell));
}

char GridCellOf(const DayMark& mark)
{
    // A split day naming no category in either half shows as a day without one.
    const int afternoon = mark.afternoon && MarkedHalves(mark) > 0 ? mark.afternoon->status + 1 : 0;
    return char(uchar(mark.morning.status | (afternoon << 4)));
}

// The order matters: the payroll reading takes its earlier days before the period's records, each
// record feeds the tally and the payroll alike, and the payroll counts are stored before
// tally.finish. A failure returns with the result partly filled.
bool ReadPeriodExport(const ExportSource& source, const QDate& first, const QDate& last,
                      const QDateTime& exportedAt, PeriodExport* result, QString* error,
                      const KeepGoing& keepGoing)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return Fail(error, QStringLiteral("结束日期不能早于开始日期"));
    startResult(source, first, last, exportedAt, result);
    result->subject = subjectOf(source);
    result->db = source.db;
    PeriodTally tally(result, source.heldDetailLimit);
    std::optional<PayrollReading> payroll;
    if (source.payroll) {
        // rowsOf runs again with the same arguments, so the payroll rows match result->summary
        // index by index, which counts.at(row) relies on.
        payroll.emplace(*source.payroll, PayPeriod{first, last}, rowsOf(source, first, last), source.kinds,
                        source.holidays);
        if (!payroll->readEarlierDays(source.db, result->employees, error))
            return false;
    }
    if (!ReadPeriodRecords(
            source.db, result->employees, first, last,
            [&](int row, int offset, const DayMark& mark, QByteArrayView remark) {
                tally.add(row, offset, mark, remark);
                if (payroll)
                    payroll->add(row, offset, mark);
            },
            error, keepGoing))
        return false;
    if (payroll) {
        QVector<PayrollCounts> counts;
        if (!payroll->finish(&counts, error))
            return false;
        for (int row = 0; row < result->summary.size(); ++row)
            result->summary[row].payroll = counts.at(row);
        result->withPayroll = true;
    }
    tally.finish();
    return true;
}

bool ForEachDetail(const PeriodExport& period, const VisitDetail& visit, QString* error,
                   const KeepGoing& keepGoing)
{
    return ForEachDetailBetween(period, period.first, period.last, visit, error, keepGoing);
}

bool ForEachDetailBetween(const PeriodExport& period, const QDate& from, const QDate& to,
                          const VisitDetail& visit, QString* error, const KeepGoing& keepGoing)
{
    // The dates are clamped to the period; when they do not overlap, nothing is visited and the
    // call succeeds.
    const QDate first = std::max(from, period.first);
    const QDate last = std::min(to, period.last);
    if (last < first)
        return true;
    if (period.detailsHeld)
        return visitHeldDetails(period, first, last, visit, error, keepGoing);
    int visited = 0;
    bool stopped = false;
    // Offsets count from the clamped `first` given to the read, so detailOf adds them to that
    // date.
    return ReadPeriodRecords(
        period.db, period.employees, first, last,
        [&](int row, int offset, const DayMark& mark, QByteArrayView remark) {
            if (stopped || !hasDetail(mark, remark))
                return;
            // Stopping only sets the flag: later records are skipped, and the read's own
            // `keepGoing` returns false at its next check, so it ends with CancelledText.
            if (++visited % RowsBetweenChecks == 0 && keepGoing && !keepGoing()) {
                stopped = true;
                return;
            }
            visit(detailOf(row, first.addDays(offset), mark, remark));
        },
        error, [&stopped] { return !stopped; });
}

// No employee: the whole roster, filtered to those listed in the period. One employee: that name
// as subject and its first matching employee record, with every record whatever its dates. With no
// matching record, the plain name list serves. The payroll lambda holds `book` by reference.
ExportSource ExportSourceOf(const AttendanceBook& book, const QString& employee)
{
    ExportSource source;
    source.db = book.database();
    source.employees = employee.isEmpty() ? book.roster() : QStringList{employee};
    source.legend = book.legend();
    source.kinds = book.leaveKinds();
    source.holidays = book.holidays();
    // The balances the team sheet shows, kept by the book between reads.
    source.payroll =
        PayrollSource{book.paySettings(), book.leaveRules(),
                      [&book](const Employees& rows, const QDate& day, QVector<LeaveYear>* years,
                              QString* error) { return book.leaveBalancesAt(rows, day, years, error); }};
    if (employee.isEmpty()) {
        source.people = book.employees();
        source.periodOnly = true;
        return source;
    }
    source.subject = employee;
    // One employee's export shows every record of the name, whatever the dates.
    for (const Employee& person : book.employees()) {
        if (person.name == employee) {
            source.people = {person};
            break;
        }
    }
    return source;
}

bool LoadExportSource(QSqlDatabase db, ExportSource* source, QString* error)
{
    source->db = db;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSqlError sqlError;
    // The first row's text holds the roster, one name per CRLF-separated line with empty lines
    // skipped; no row leaves the list empty.
    if (!RunSql(query, QStringLiteral("SELECT namelists FROM namess"), {}, &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    source->employees.clear();
    if (query.next())
        source->employees = query.value(0).toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A file of an older schema has the roster text alone.
    source->people.clear();
    // Whether employee records could be read decides if they are filtered to the period. Roster
    // names without a record are appended as bare employees.
    source->periodOnly = ReadEmployees(db, &source->people, nullptr);
    const QStringList unlisted = NamesWithoutEmployee(source->people, source->employees);
    for (const QString& name : unlisted) {
        Employee employee;
        employee.name = name;
        source->people.append(employee);
    }
    if (!RunSql(query, QStringLiteral("SELECT colors, biaoti FROM colorset ORDER BY id"), {}, &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    // Rows are taken in id order, one per category. With only five rows stored, categories 6 to 8
    // get 类别6 to 类别8 and their default colours.
    for (int n = 0; n < StatusCategoryCount; ++n) {
        const bool stored = query.next();
        const QString caption = stored ? query.value(1).toString() : QString();
        source->legend[std::size_t(n)] = {caption.isEmpty() ? QStringLiteral("类别%1").arg(n + 1) : caption,
                                          StoredColour(stored ? query.value(0).toString() : QString(),
                                                       DefaultCategoryColours[std::size_t(n)])};
    }
    // A file of an older schema has no kinds of leave.
    if (!ReadLeaveKinds(db, &source->kinds, error))
        return false;
    // A database without the holiday table keeps the default weekend.
    source->holidays = HolidayCalendar();
    // Passing no error keeps a failed load from failing the whole source; the calendar then stays
    // at its default.
    LoadHolidayCalendar(db, &source->holidays, nullptr);
    return true;
}

QString WeekdayName(const QDate& day)
{
    return QString::fromUtf16(WeekdayNames[WeekdayNumber(day) - 1]);
}

QString PeriodText(const QDate& first, const QDate& last)
{
    const QString format = QStringLiteral("yyyy年MM月dd日");
    return first.toString(format) + QStringLiteral(" 至 ") + last.toString(format);
}

} // namespace vantrel
