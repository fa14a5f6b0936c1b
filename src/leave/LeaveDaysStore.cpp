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
        bound->append(QStringLiteral("%%1%").arg(status));
    }
    return terms.join(QStringLiteral(" OR "));
}

// "?, ?, ?" for `values`, bound after what `bound` holds.
template <class Values, class Bind> QString marks(const Values& values, QVariantList* bound, Bind bind)
{
    for (const auto& value : values)
        bound->append(bind(value));
    return QStringList(values.size(), QStringLiteral("?")).join(u',');
}

bool fail(QString* error, const QSqlError& sqlError)
{
    if (error)
        *error = DescribeSqlError(sqlError);
    return false;
}

} // namespace

bool ReadLeaveDays(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                   const QVector<int>& kinds, const QVector<QDate>& daysOff,
                   const std::function<void(int employee, const MarkedDay& day)>& take, QString* error)
{
    if (employees.isEmpty() || !first.isValid() || !last.isValid() || first > last)
        return true;
    QHash<QString, int> indexOf;
    for (int i = int(employees.size()) - 1; i >= 0; --i)
        indexOf.insert(employees[i], i);
    QVariantList bound(employees.cbegin(), employees.cend());
    bound << DateKeyOf(first) << DateKeyOf(last);
    const bool halves = KeepsHalfDays(db);
    QStringList filters;
    if (!daysOff.isEmpty()) {
        // (Bound in the order of the placeholders: the days, then the statuses.)
        const QString days =
            marks(daysOff, &bound, [](const QDate& day) { return QVariant(DateKeyOf(day)); });
        QString credit = creditFilter(QStringLiteral("myinfo"), &bound);
        if (halves)
            credit += QStringLiteral(" OR ") + creditFilter(QStringLiteral("pm_info"), &bound);
        filters.append(QStringLiteral("(mydate IN (%1) AND (%2))").arg(days, credit));
    }
    if (halves && !kinds.isEmpty()) {
        filters.append(
            QStringLiteral("kind IN (%1)").arg(marks(kinds, &bound, [](int id) { return QVariant(id); })));
        filters.append(
            QStringLiteral("pm_kind IN (%1)").arg(marks(kinds, &bound, [](int id) { return QVariant(id); })));
    }
    if (filters.isEmpty())
        return true;
    const QString sql = QStringLiteral("SELECT myname, mydate, myinfo%1 FROM who "
                                       "WHERE myname IN (%2) AND mydate BETWEEN ? AND ? AND (%3)")
                            .arg(halves ? QStringLiteral(", kind, pm_info, pm_kind") : QString(),
                                 QStringList(employees.size(), QStringLiteral("?")).join(u','),
                                 filters.join(QStringLiteral(" OR ")));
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
        if (rowName != name || name.isNull()) {
            name = rowName;
            employee = indexOf.value(name, -1);
        }
        const QDate day = DateOfText(query->value(1).toString());
        if (employee < 0 || !day.isValid() || day < first || day > last)
            continue;
        MarkedDay marked{day, {{CategoryOfStatus(query->value(2).toString()), 0}, {}}};
        if (halves)
            ReadHalves(*query, 3, &marked.mark.morning.kind, &marked.mark.afternoon);
        take(employee, marked);
    }
    if (query->lastError().isValid()) {
        sqlError = query->lastError();
        ForgetStatement(db, sql);
        return fail(error, sqlError);
    }
    query->finish();
    return true;
}

} // namespace vantrel
