/*
 * Reads one employee's stored rows of table who for a set of date keys in a single query with
 * bound values, adding the half-day columns when the database keeps them.
 */
#include "calendar/DayRecords.h"

#include "store/DayStore.h"
#include "store/ReadStatements.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace vantrel
{

bool ReadMonthRecords(QSqlDatabase db, const QString& employee, const QStringList& dateKeys,
                      QVector<StoredDay>* days, QString* error)
{
    days->clear();
    // Without a chosen employee (as at start) there is nothing of theirs to read.
    if (dateKeys.isEmpty() || employee.isEmpty())
        return true;
    if (!db.isOpen())
        return Fail(error, QStringLiteral("数据库未连接"));
    // One placeholder per key: three keys give "in (?,?,?)", bound in order by the keys, then the
    // name for the final "?".
    const QStringList marks(dateKeys.size(), QStringLiteral("?"));
    const bool halves = KeepsHalfDays(db);
    const QString sql = QStringLiteral("select mydate, myinfo%1 from who where mydate in (%2) and myname=?")
                            .arg(halves ? HalfColumns : QString(), marks.join(u','));
    QVariantList values;
    values.reserve(dateKeys.size() + 1);
    for (const QString& key : dateKeys)
        values.append(key);
    values.append(employee);
    days->reserve(dateKeys.size());
    QSqlError failure;
    // With halves kept, the half columns start at result column 2, after mydate and myinfo.
    const auto take = [days, halves](const QSqlQuery& row) {
        StoredDay day{row.value(0).toString(), row.value(1).toString(), 0, std::nullopt};
        if (halves)
            ReadHalves(row, 2, &day.kind, &day.afternoon);
        days->append(std::move(day));
    };
    if (ReadRows(db, sql, values, take, &failure))
        return true;
    // A failed read leaves no partial rows behind.
    days->clear();
    return Fail(error, DescribeSqlError(failure));
}

} // namespace vantrel
