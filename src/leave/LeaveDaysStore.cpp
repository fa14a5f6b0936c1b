/*
 * Reads the attendance records in the `who` table that leave balances need, using SQL with
 * positional `?` values. Each query's text and its QVariantList of values are built side by side,
 * with values appended in exactly the order their marks appear in the text. So every helper that
 * writes SQL also appends its own values, and the order of calls decides the binding.
 * ReadLeaveDays hands back single marked days and CountLeaveDays hands back per-span day counts
 * grouped in SQL; both run through readRows, which maps each row's name to its place in the
 * caller's list. ReadDaysInSpans reads days inside given date ranges in batches, and
 * FirstRecordedDay finds the earliest record.
 */
#include "leave/LeaveDaysStore.h"

#include "store/DateText.h"
#include "store/DayStore.h"
#include "store/KeptStatements.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

// The rows that may hold a credit: a status text with a credit category's digit, told exactly
// (CategoryOfStatus) once read.
QString creditFilter(const QString& column, QVariantList* bound)
{
    QStringList terms;
    for (int status : BankCreditStatuses) {
        terms.append(column + QStringLiteral(" LIKE ?"));
        // Example: a status of 3 adds the term "LIKE ?" and binds "%3%".
        bound->append(QStringLiteral("%%1%").arg(status));
    }
    return terms.join(QStringLiteral(" OR "));
}

// "?, ?, ?" for `values`, bound after what `bound` holds.
QString marks(const QVector<int>& values, QVariantList* bound)
{
    for (int value : values)
        bound->append(value);
    // Example: the values {4, 7} append 4 and 7 and return "?,?".
    return QStringList(values.size(), QStringLiteral("?")).join(u',');
}

// "(mydate >= ? AND (<terms>))", or the terms alone without a first day; `terms` makes the terms
// with their values, bound after the day's.
QString fromDay(const QDate& first, const std::function<QString(QVariantList*)>& terms, QVariantList* bound)
{
    if (!first.isValid())
        return QStringLiteral("(%1)").arg(terms(bound));
    // The day's value is appended before the terms are built, matching its `?` coming first in the
    // text.
    bound->append(DateKeyOf(first));
    return QStringLiteral("(mydate >= ? AND (%1))").arg(terms(bound));
}

QString kindFilter(const QVector<int>& kinds, QVariantList* bound)
{
    const QString morning = QStringLiteral("kind IN (%1)").arg(marks(kinds, bound));
    // The kinds are bound twice, once for each IN list, in the order the lists appear.
    return morning + QStringLiteral(" OR pm_kind IN (%1)").arg(marks(kinds, bound));
}

// The WHERE clause of the records asked for, its values appended to `bound`; empty when none
// can be.
QString recordFilter(const QStringList& employees, const LeaveDaysAsked& asked, bool halves, bool credits,
                     QVariantList* bound)
{
    QStringList filters;
    // Filter values are kept apart and appended last, because in the final clause the names and
    // the last day come before the filters. Example bound order: names, last day, first day,
    // annual kinds twice, bank first day, bank kinds twice, credit patterns.
    QVariantList filterValues;
    // Kind filters are built only where half days are kept, the only case in which the kind
    // columns are read. Annual kinds start at `first`, while bank kinds and credits start at
    // `bankFirst`.
    if (halves && !asked.annualKinds.isEmpty())
        filters.append(fromDay(
            asked.first, [&](QVariantList* values) { return kindFilter(asked.annualKinds, values); },
            &filterValues));
    if (halves && !asked.bankKinds.isEmpty())
        filters.append(fromDay(
            asked.bankFirst, [&](QVariantList* values) { return kindFilter(asked.bankKinds, values); },
            &filterValues));
    if (credits) {
        const auto credit = [halves](QVariantList* values) {
            QString terms = creditFilter(QStringLiteral("myinfo"), values);
            if (halves)
                terms += QStringLiteral(" OR ") + creditFilter(QStringLiteral("pm_info"), values);
            return terms;
        };
        filters.append(fromDay(asked.bankFirst, credit, &filterValues));
    }
    if (filters.isEmpty())
        return QString();
    bound->append(QVariantList(employees.cbegin(), employees.cend()));
    bound->append(DateKeyOf(asked.last));
    bound->append(filterValues);
    return QStringLiteral("myname IN (%1) AND mydate <= ? AND (%2)")
        .arg(QStringList(employees.size(), QStringLiteral("?")).join(u','),
             filters.join(QStringLiteral(" OR ")));
}

// The first day of a span read as "2026/03" (a month) or "2026-01" (a year); null for a record
// whose date is none.
QDate spanStart(const QString& text)
{
    bool yearRead = false;
    bool monthRead = false;
    // Example: "2026/03" reads 2026 and 3, giving 2026-03-01, and "2026-01" gives 2026-01-01. A
    // NULL date comes back as empty text and fails the length check.
    const int year = QStringView(text).left(4).toInt(&yearRead);
    const int month = QStringView(text).mid(5, 2).toInt(&monthRead);
    return yearRead && monthRead && text.size() == 7 ? QDate(year, month, 1) : QDate();
}

bool fail(QString* error, const QSqlError& sqlError)
{
    if (error)
        *error = DescribeSqlError(sqlError);
    return false;
}

// Runs `sql` with `bound` and hands each row to `take` with the place of its employee (column 0)
// in `employees`; rows of no such employee are skipped.
bool readRows(QSqlDatabase db, const QString& sql, const QVariantList& bound, const QStringList& employees,
              const std::function<void(int employee, const QSqlQuery& row)>& take, QString* error)
{
    QHash<QString, int> indexOf;
    // The map is built from the end, so for a name listed twice the later inserts overwrite the
    // earlier ones and its first place wins.
    for (int i = int(employees.size()) - 1; i >= 0; --i)
        indexOf.insert(employees[i], i);
    std::optional<QSqlQuery> own;
    QSqlError sqlError;
    QSqlQuery* query = PreparedStatement(db, sql, own, &sqlError);
    if (!query)
        return fail(error, sqlError);
    for (int i = 0; i < bound.size(); ++i)
        query->bindValue(i, bound[i]);
    if (!query->exec()) {
        sqlError = query->lastError();
        ForgetStatement(db, sql);
        return fail(error, sqlError);
    }
    QString name;
    int employee = -1;
    while (query->next()) {
        // The rows come employee by employee: a name is looked up only when it changes.
        const QString rowName = query->value(0).toString();
        // The isNull test makes sure the first row is always looked up, since an empty name
        // compares equal to the null starting name. Rows that arrive out of employee order only
        // cost extra lookups.
        if (rowName != name || name.isNull()) {
            name = rowName;
            employee = indexOf.value(name, -1);
        }
        if (employee >= 0)
            take(employee, *query);
    }
    // An error met while stepping through the rows is reported the same way as one from exec.
    if (query->lastError().isValid()) {
        sqlError = query->lastError();
        ForgetStatement(db, sql);
        return fail(error, sqlError);
    }
    // finish releases the result set before returning.
    query->finish();
    return true;
}

} // namespace

bool ReadLeaveDays(QSqlDatabase db, const QStringList& employees, const LeaveDaysAsked& asked,
                   const std::function<void(int employee, const MarkedDay& day)>& take, QString* error)
{
    // With no employees or no last day, nothing is asked. That still counts as success, with no
    // call to `take`.
    if (employees.isEmpty() || !asked.last.isValid())
        return true;
    // KeepsHalfDays decides both which filters can be built and which columns the SELECT reads.
    const bool halves = KeepsHalfDays(db);
    QVariantList bound;
    const QString filter = recordFilter(employees, asked, halves, asked.credits, &bound);
    if (filter.isEmpty())
        return true;
    const QString sql = QStringLiteral("SELECT myname, mydate, myinfo%1 FROM who WHERE %2")
                            .arg(halves ? QStringLiteral(", kind, pm_info, pm_kind") : QString(), filter);
    return readRows(
        db, sql, bound, employees,
        [&](int employee, const QSqlQuery& row) {
            const QDate day = DateOfText(row.value(1).toString());
            // The SQL compares stored date texts, so the parsed date is checked again. Rows whose
            // text does not parse are skipped.
            if (!day.isValid() || day > asked.last)
                return;
            // The morning takes myinfo's category with kind 0, and the afternoon starts empty.
            // Where half days are kept, ReadHalves fills the morning's kind and the afternoon from
            // column 3 on.
            MarkedDay marked{day, {{CategoryOfStatus(row.value(2).toString()), 0}, {}}};
            if (halves)
                ReadHalves(row, 3, &marked.mark.morning.kind, &marked.mark.afternoon);
            take(employee, marked);
        },
        error);
}

QDate LeaveCountSpanEnd(const QDate& from, const QDate& monthsFrom)
{
    // This matches the span CASE in CountLeaveDays: a whole year before monthsFrom, a single month
    // from it on. Example with monthsFrom 2026-03-01: a span from 2025-01-01 ends 2025-12-31, and
    // one from 2026-03-01 ends 2026-03-31.
    return (from < monthsFrom ? from.addYears(1) : from.addMonths(1)).addDays(-1);
}

bool CountLeaveDays(QSqlDatabase db, const QStringList& employees, const LeaveDaysAsked& asked,
                    const QDate& monthsFrom, const QVector<QDate>& daysOff,
                    const std::function<void(int employee, const LeaveDayCount& count)>& take, QString* error)
{
    if (employees.isEmpty() || !asked.last.isValid())
        return true;
    const bool halves = KeepsHalfDays(db);
    // Credits are only counted on days off. With no days off given, no credit column or filter is
    // built.
    const bool credits = asked.credits && !daysOff.isEmpty();
    // One pass over the records: the span a record falls in (its year before `monthsFrom`, its
    // month from it on), its marks and whether it may credit the bank on a day off. The days off
    // are matched without the index ("|| ''"): one look-up per record read, not one seek per day.
    QVariantList bound{DateKeyOf(monthsFrom)};
    // The CASE's `?` is the first in the text, so monthsFrom is bound first. A record before that
    // date groups as its year's "-01" span; from then on, as its first seven characters, the
    // month.
    const QString span = QStringLiteral("CASE WHEN mydate < ? THEN substr(mydate, 1, 4) || '-01' "
                                        "ELSE substr(mydate, 1, 7) END");
    const auto daysOffTerm = [&daysOff](QVariantList* values) {
        for (const QDate& day : daysOff)
            values->append(DateKeyOf(day));
        return QStringLiteral("(mydate || '') IN (%1)")
            .arg(QStringList(daysOff.size(), QStringLiteral("?")).join(u','));
    };
    const auto creditTerm = [&](QVariantList* values) {
        QString like = creditFilter(QStringLiteral("myinfo"), values);
        if (halves)
            like += QStringLiteral(" OR ") + creditFilter(QStringLiteral("pm_info"), values);
        return QStringLiteral("(%1) AND %2").arg(like, daysOffTerm(values));
    };
    // creditTerm appends straight into `bound` here, because this SELECT column comes before the
    // WHERE. It runs again below for the filter, binding its values a second time.
    const QString creditColumn =
        credits ? QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(creditTerm(&bound))
                : QStringLiteral("0");
    LeaveDaysAsked kinds = asked;
    kinds.credits = false;
    QStringList filters;
    QVariantList filterValues;
    if (halves && !kinds.annualKinds.isEmpty())
        filters.append(fromDay(
            kinds.first, [&](QVariantList* values) { return kindFilter(kinds.annualKinds, values); },
            &filterValues));
    if (halves && !kinds.bankKinds.isEmpty())
        filters.append(fromDay(
            kinds.bankFirst, [&](QVariantList* values) { return kindFilter(kinds.bankKinds, values); },
            &filterValues));
    // The credit filter reads only rows on the given days off whose status may hold a credit.
    if (credits)
        filters.append(fromDay(kinds.bankFirst, creditTerm, &filterValues));
    if (filters.isEmpty())
        return true;
    bound.append(QVariantList(employees.cbegin(), employees.cend()));
    bound.append(DateKeyOf(asked.last));
    bound.append(filterValues);
    // Grouping on all seven columns makes COUNT(*) the number of days in one span sharing the same
    // marks and credit flag. The afternoon kind is NULL only when there is no afternoon status,
    // and 0 when there is a status without a kind. Without half days, the kind is 0 and the
    // afternoon NULL, so rows can only come back as credits.
    const QString sql =
        QStringLiteral("SELECT myname, %1, %2, %3, myinfo, %4, %5, COUNT(*) FROM who WHERE myname IN (%6) "
                       "AND mydate <= ? AND (%7) GROUP BY 1, 2, 3, 4, 5, 6, 7")
            .arg(span, halves ? QStringLiteral("kind") : QStringLiteral("0"),
                 halves ? QStringLiteral("CASE WHEN pm_info IS NULL THEN NULL ELSE COALESCE(pm_kind, 0) END")
                        : QStringLiteral("NULL"),
                 halves ? QStringLiteral("pm_info") : QStringLiteral("NULL"), creditColumn,
                 QStringList(employees.size(), QStringLiteral("?")).join(u','),
                 filters.join(QStringLiteral(" OR ")));
    return readRows(
        db, sql, bound, employees,
        [&](int employee, const QSqlQuery& row) {
            LeaveDayCount count;
            count.from = spanStart(row.value(1).toString());
            count.days = row.value(7).toInt();
            // A row whose span does not parse is dropped.
            if (!count.from.isValid())
                return;
            count.kind = row.value(2).toInt();
            if (!row.value(3).isNull())
                count.afternoonKind = row.value(3).toInt();
            // A row with a leave kind in either half is passed on as a leave count.
            if (count.kind > 0 || count.afternoonKind.value_or(0) > 0)
                take(employee, count);
            // The same row may be passed a second time as a credit. That call carries its status
            // texts and keeps the kinds already set.
            if (row.value(6).toInt() == 1) {
                count.credit = true;
                count.statusText = row.value(4).toString();
                if (!row.value(5).isNull())
                    count.afternoonText = row.value(5).toString();
                take(employee, count);
            }
        },
        error);
}

bool ReadDaysInSpans(QSqlDatabase db, const QVector<NamedSpan>& spans,
                     const std::function<void(int span, const MarkedDay& day)>& take, QString* error)
{
    // Each span is a range of the index on (myname, mydate); this many ranges to a query.
    constexpr int SpansPerQuery = 200;
    // Example: 450 spans run as queries of 200, 200 and 50. Each span binds three values:
    // employee, first day and last day.
    for (int from = 0; from < spans.size(); from += SpansPerQuery) {
        const int count = std::min(SpansPerQuery, int(spans.size()) - from);
        // One employee's spans may overlap, and each span gets every row inside its own range.
        QHash<QString, QVector<int>> spansOf;
        QVariantList bound;
        for (int n = from; n < from + count; ++n) {
            spansOf[spans[n].employee].append(n);
            bound << spans[n].employee << DateKeyOf(spans[n].first) << DateKeyOf(spans[n].last);
        }
        const QString sql =
            QStringLiteral("SELECT myname, mydate, myinfo%1 FROM who WHERE %2")
                .arg(HalfColumns,
                     QStringList(count, QStringLiteral("(myname = ? AND mydate BETWEEN ? AND ?)"))
                         .join(QStringLiteral(" OR ")));
        // A fresh query is built for each batch, because the text depends on the batch's span
        // count.
        QSqlQuery query(db);
        query.setForwardOnly(true);
        QSqlError sqlError;
        if (!RunSql(query, sql, bound, &sqlError))
            return fail(error, sqlError);
        while (query.next()) {
            const QDate day = DateOfText(query.value(1).toString());
            MarkedDay marked{day, {{CategoryOfStatus(query.value(2).toString()), 0}, {}}};
            ReadHalves(query, 3, &marked.mark.morning.kind, &marked.mark.afternoon);
            for (int n : spansOf.value(query.value(0).toString())) {
                // The range is checked again on the parsed date, and an unparsable date matches no
                // span.
                if (day.isValid() && day >= spans[n].first && day <= spans[n].last)
                    take(n, marked);
            }
        }
        // An error while stepping through a batch stops the remaining batches.
        if (query.lastError().isValid())
            return fail(error, query.lastError());
    }
    return true;
}

bool FirstRecordedDay(QSqlDatabase db, const QStringList& employees, QDate* first, QString* error)
{
    *first = QDate();
    const QString sql = QStringLiteral("SELECT MIN(mydate) FROM who WHERE myname = ? AND mydate >= ?");
    std::optional<QSqlQuery> own;
    QSqlError sqlError;
    QSqlQuery* query = PreparedStatement(db, sql, own, &sqlError);
    if (!query)
        return fail(error, sqlError);
    for (const QString& employee : employees) {
        query->bindValue(0, employee);
        // Only stored keys from 1900-01-01 on are considered.
        query->bindValue(1, DateKeyOf(QDate(1900, 1, 1)));
        if (!query->exec()) {
            sqlError = query->lastError();
            ForgetStatement(db, sql);
            return fail(error, sqlError);
        }
        // MIN over no rows still yields one NULL row, so only a valid parsed date is kept.
        const QDate day = query->next() ? DateOfText(query->value(0).toString()) : QDate();
        // finish frees the result before the next employee's exec.
        query->finish();
        // Keeps the earliest day across all employees; it stays null when none of them has a
        // record.
        if (day.isValid() && (!first->isValid() || day < *first))
            *first = day;
    }
    return true;
}

} // namespace vantrel
