#include "export/PeriodExport.h"

#include "holidays/HolidayStore.h"
#include "store/DateText.h"
#include "store/EmployeeStore.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

// Records read between two questions whether to go on.
constexpr int RecordsBetweenChecks = 4096;

constexpr const char16_t* WeekdayNames[7] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                             u"星期五", u"星期六", u"星期日"};

void countDay(SummaryRow* row, int category, bool hasRemark)
{
    if (category > 0) {
        ++row->counts[std::size_t(category - 1)];
        ++row->daysWithCategory;
    }
    if (hasRemark)
        ++row->remarks;
}

void addToTotal(SummaryRow* total, const SummaryRow& row)
{
    for (std::size_t n = 0; n < total->counts.size(); ++n)
        total->counts[n] += row.counts[n];
    total->daysWithCategory += row.daysWithCategory;
    total->remarks += row.remarks;
}

// The rows of the export: the people of the source in the period and department asked for, else
// its names; each name once.
Employees rowsOf(const ExportSource& source, const QDate& first, const QDate& last)
{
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
    result->holidays = source.holidays;
    result->total.employee = TotalRowCaption;
    const QByteArray noDays(result->dayCount(), '\0');
    for (const Employee& employee : rowsOf(source, first, last)) {
        result->employees.append(employee.name);
        result->summary.append(
            SummaryRow{employee.name, {}, 0, 0, employee.staffNumber, employee.department});
        result->grid.append(noDays);
    }
}

// Each employee's details arrive in date order; they are joined in roster order at the end.
void joinDetails(QVector<QVector<DetailRow>>& byEmployee, PeriodExport* result)
{
    qsizetype size = 0;
    for (const auto& rows : byEmployee)
        size += rows.size();
    result->details.reserve(size);
    for (auto& rows : byEmployee) {
        result->details.append(rows);
        rows = {};
    }
}

} // namespace

QString PeriodExport::captionOf(int category) const
{
    if (category < 1 || category > StatusCategoryCount)
        return {};
    return legend[std::size_t(category - 1)].caption;
}

bool ReadPeriodExport(const ExportSource& source, const QDate& first, const QDate& last,
                      const QDateTime& exportedAt, PeriodExport* result, QString* error,
                      const KeepGoing& keepGoing)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return Fail(error, QStringLiteral("结束日期不能早于开始日期"));
    startResult(source, first, last, exportedAt, result);
    QHash<QString, int> rowOf;
    for (int i = result->employees.size() - 1; i >= 0; --i)
        rowOf.insert(result->employees.at(i), i);
    // Days are matched by their stored key, as every reader of `who` matches them.
    QHash<QString, int> offsetOf;
    offsetOf.reserve(result->dayCount());
    for (int d = 0; d < result->dayCount(); ++d)
        offsetOf.insert(DateKeyOf(first.addDays(d)), d);

    QSqlQuery query(source.db);
    query.setForwardOnly(true);
    QSqlError sqlError;
    if (!RunSql(query,
                QStringLiteral("SELECT myname, mydate, myinfo, beizhu FROM who WHERE mydate BETWEEN ? AND ? "
                               "ORDER BY myname, mydate"),
                {DateKeyOf(first), DateKeyOf(last)}, &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    QVector<QVector<DetailRow>> details(result->employees.size());
    QString lastName;
    int row = -1;
    for (int read = 1; query.next(); ++read) {
        if (read % RecordsBetweenChecks == 0 && keepGoing && !keepGoing())
            return Fail(error, CancelledText);
        const QString name = query.value(0).toString();
        if (name != lastName) {
            lastName = name;
            row = rowOf.value(name, -1);
        }
        if (row < 0)
            continue;
        const int offset = offsetOf.value(query.value(1).toString(), -1);
        if (offset < 0)
            continue;
        const QDate day = first.addDays(offset);
        const int category = CategoryOfStatus(query.value(2).toString());
        const QString remark = query.value(3).toString();
        countDay(&result->summary[row], category, !remark.isEmpty());
        result->grid[row][offset] = char(category);
        if (category > 0 || !remark.isEmpty())
            details[row].append({row, day, category, remark});
    }
    if (query.lastError().isValid())
        return Fail(error, DescribeSqlError(query.lastError()));
    for (const SummaryRow& summary : std::as_const(result->summary))
        addToTotal(&result->total, summary);
    joinDetails(details, result);
    return true;
}

ExportSource ExportSourceOf(const AttendanceBook& book, const QString& employee)
{
    ExportSource source;
    source.db = book.database();
    source.employees = employee.isEmpty() ? book.roster() : QStringList{employee};
    source.legend = book.legend();
    source.holidays = book.holidays();
    if (employee.isEmpty()) {
        source.people = book.employees();
        source.periodOnly = true;
        return source;
    }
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
    if (!RunSql(query, QStringLiteral("SELECT namelists FROM namess"), {}, &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    source->employees.clear();
    if (query.next())
        source->employees = query.value(0).toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A file of an older schema has the roster text alone.
    source->people.clear();
    source->periodOnly = ReadEmployees(db, &source->people, nullptr);
    const QStringList unlisted = NamesWithoutEmployee(source->people, source->employees);
    for (const QString& name : unlisted) {
        Employee employee;
        employee.name = name;
        source->people.append(employee);
    }
    if (!RunSql(query, QStringLiteral("SELECT colors, biaoti FROM colorset ORDER BY id"), {}, &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    for (int n = 0; n < StatusCategoryCount; ++n) {
        const bool stored = query.next();
        const QString caption = stored ? query.value(1).toString() : QString();
        source->legend[std::size_t(n)] = {caption.isEmpty() ? QStringLiteral("类别%1").arg(n + 1) : caption,
                                          StoredColour(stored ? query.value(0).toString() : QString(),
                                                       DefaultCategoryColours[std::size_t(n)])};
    }
    // A database without the holiday table keeps the default weekend.
    source->holidays = HolidayCalendar();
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
