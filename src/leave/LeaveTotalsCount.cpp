/*
 * Counts one year of `who` for a list of names in one grouped query, as halves per month and leave
 * kind, with kind 0 holding the 调休 bank's credits. daysOffIn lists the year's days off, and
 * creditTerm turns them into a condition that is both selected as a flag column and added to the
 * filter. countRow folds each grouped row into a per-name map, and totalsOf flattens that map in
 * order of month, then kind.
 */
#include "leave/LeaveTotalsCount.h"

#include "holidays/HolidayCalendar.h"
#include "leave/LeaveRules.h"
#include "store/DateText.h"
#include "store/DayMark.h"
#include "store/SqlSupport.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace vantrel
{
namespace
{

constexpr int MonthsPerYear = 12;
constexpr int YearDigits = 4;

bool fail(QString* error, const QSqlError& sqlError)
{
    if (error)
        *error = DescribeSqlError(sqlError);
    return false;
}

QVector<QDate> daysOffIn(const HolidayCalendar& calendar, int year)
{
    QVector<QDate> days;
    const QDate last(year, 12, 31);
    for (QDate day(year, 1, 1); day.isValid() && day <= last; day = day.addDays(1)) {
        if (calendar.isDayOff(day))
            days.append(day);
    }
    return days;
}

bool creditsBank(const QString& statusText)
{
    // Exact check of one half's text. The LIKE terms of the query only narrow the rows, so
    // countRow credits a half only when this also holds.
    const int status = CategoryOfStatus(statusText);
    return std::find(std::begin(BankCreditStatuses), std::end(BankCreditStatuses), status) !=
           std::end(BankCreditStatuses);
}

// "?, ?, ?" for `values`, appended to `bound`.
QString marks(const QVariantList& values, QVariantList* bound)
{
    // The values are appended before the placeholders are returned, so callers must build the SQL
    // pieces in the order their placeholders appear in the final statement.
    bound->append(values);
    return QStringList(values.size(), QStringLiteral("?")).join(u',');
}

QString creditLike(const QString& column, QVariantList* bound)
{
    QStringList terms;
    for (int status : BankCreditStatuses) {
        terms.append(column + QStringLiteral(" LIKE ?"));
        bound->append(QStringLiteral("%%1%").arg(status));
    }
    return terms.join(QStringLiteral(" OR "));
}

// The records that may credit the bank: a credit category in either half on a day off.
QString creditTerm(const QVector<QDate>& daysOff, QVariantList* bound)
{
    const QString like = creditLike(QStringLiteral("myinfo"), bound) + QStringLiteral(" OR ") +
                         creditLike(QStringLiteral("pm_info"), bound);
    QVariantList days;
    for (const QDate& day : daysOff)
        days.append(DateKeyOf(day));
    // Matched without the index ("|| ''"): one look-up per record read, not one seek per day.
    return QStringLiteral("(%1) AND (mydate || '') IN (%2)").arg(like, marks(days, bound));
}

using MonthKinds = QMap<QPair<int, int>, int>; // (month, kind) → halves

void addHalves(MonthKinds* counted, int month, int kind, int halves)
{
    if (halves > 0)
        (*counted)[{month, kind}] += halves;
}

YearTotals totalsOf(const MonthKinds& counted)
{
    YearTotals totals;
    for (auto entry = counted.cbegin(); entry != counted.cend(); ++entry)
        totals.append({entry.key().first, entry.key().second, entry.value()});
    return totals;
}

// Adds a row of the counting query (name, month, kind, afternoon kind, the halves' texts, credit,
// records) to `counted`.
void countRow(const QSqlQuery& row, MonthKinds* counted)
{
    bool read = false;
    const int month = row.value(1).toString().toInt(&read);
    if (!read || month < 1 || month > MonthsPerYear)
        return;
    const int records = row.value(7).toInt();
    // Column 3 is NULL only when the record has no afternoon text, which marks a whole-day record.
    const bool split = !row.value(3).isNull();
    // A whole day gives HalvesPerDay to the morning's kind for each record, and a split day gives
    // one half to each half. For example, 3 identical split records give 3 halves to each half's
    // kind.
    const int each = (split ? 1 : HalvesPerDay) * records;
    if (const int kind = row.value(2).toInt(); kind > 0)
        addHalves(counted, month, kind, each);
    if (const int kind = row.value(3).toInt(); split && kind > 0)
        addHalves(counted, month, kind, records);
    // Column 6 is 1 when the SQL credit term matched; the credited halves go under kind 0.
    if (row.value(6).toInt() == 1) {
        const int credited = (creditsBank(row.value(4).toString()) ? each : 0) +
                             (split && creditsBank(row.value(5).toString()) ? records : 0);
        addHalves(counted, month, 0, credited);
    }
}

} // namespace

QString LeaveTotalsYearKey(int year)
{
    return QStringLiteral("%1").arg(year, YearDigits, 10, QLatin1Char('0'));
}

bool CountLeaveYear(QSqlDatabase db, int year, const QStringList& names, const HolidayCalendar& calendar,
                    QHash<QString, YearTotals>* totals, QString* error)
{
    const QVector<QDate> daysOff = daysOffIn(calendar, year);
    QVariantList bound;
    // Without days off there is no credit term. The flag column is then the constant 0, and only
    // rows with a kind are read.
    const QString credit = daysOff.isEmpty() ? QString() : creditTerm(daysOff, &bound);
    const QString creditColumn =
        credit.isEmpty() ? QStringLiteral("0") : QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(credit);
    const QString nameMarks = marks(QVariantList(names.cbegin(), names.cend()), &bound);
    // Compared as text, mydate >= "2026" and < "2027" selects the dates that begin with the year
    // key.
    bound.append(LeaveTotalsYearKey(year));
    QString upTo;
    // For 9999 the next key "10000" sorts before "9999" as text, so no upper bound is added.
    if (year < 9999) {
        upTo = QStringLiteral(" AND mydate < ?");
        bound.append(LeaveTotalsYearKey(year + 1));
    }
    QString filter = QStringLiteral("kind > 0 OR pm_kind > 0");
    // creditTerm runs a second time because its placeholders appear again here, after the name and
    // date ones, and each needs its own bound values.
    if (!credit.isEmpty())
        filter += QStringLiteral(" OR (") + creditTerm(daysOff, &bound) + u')';
    // Grouping by every selected column makes COUNT(*) the number of records that share a name,
    // month, kinds, texts and credit flag.
    const QString sql =
        QStringLiteral("SELECT myname, substr(mydate, 6, 2), kind, "
                       "CASE WHEN pm_info IS NULL THEN NULL ELSE COALESCE(pm_kind, 0) END, myinfo, pm_info, "
                       "%1, COUNT(*) FROM who WHERE myname IN (%2) AND mydate >= ?%3 AND (%4) "
                       "GROUP BY 1, 2, 3, 4, 5, 6, 7")
            .arg(creditColumn, nameMarks, upTo, filter);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSqlError sqlError;
    if (!RunSql(query, sql, bound, &sqlError))
        return fail(error, sqlError);
    QHash<QString, MonthKinds> counted;
    while (query.next())
        countRow(query, &counted[query.value(0).toString()]);
    if (query.lastError().isValid())
        return fail(error, query.lastError());
    // `totals` is replaced only after every row was read; a failure leaves it as it was.
    totals->clear();
    for (auto name = counted.cbegin(); name != counted.cend(); ++name)
        totals->insert(name.key(), totalsOf(name.value()));
    return true;
}

} // namespace vantrel
