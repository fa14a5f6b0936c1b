#include "calendar/DayRecords.h"

#include "store/DateText.h"
#include "store/DayStore.h"
#include "store/ReadStatements.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace vantrel
{
namespace
{

// The one change of a day, as a batch of its own.
bool storeDay(RecordSet& records, const DayChange& change, QString* error)
{
    return StoreDayChanges(records.database(), {change}, error);
}

} // namespace

bool ReadMonthRecords(QSqlDatabase db, const QString& employee, const QStringList& dateKeys,
                      QVector<StoredDay>* days, QString* error)
{
    days->clear();
    // Without a chosen employee (as at start) there is nothing of theirs to read.
    if (dateKeys.isEmpty() || employee.isEmpty())
        return true;
    if (!db.isOpen())
        return Fail(error, QStringLiteral("数据库未连接"));
    const QStringList marks(dateKeys.size(), QStringLiteral("?"));
    const QString sql = QStringLiteral("select mydate, myinfo from who where mydate in (%1) and myname=?")
                            .arg(marks.join(u','));
    QVariantList values;
    values.reserve(dateKeys.size() + 1);
    for (const QString& key : dateKeys)
        values.append(key);
    values.append(employee);
    days->reserve(dateKeys.size());
    QSqlError failure;
    const auto take = [days](const QSqlQuery& row) {
        days->append({row.value(0).toString(), row.value(1).toString()});
    };
    if (ReadRows(db, sql, values, take, &failure))
        return true;
    days->clear();
    return Fail(error, DescribeSqlError(failure));
}

bool StoreDayStatus(RecordSet& records, const QString& employee, const QDate& day, int statusCode,
                    QString* error)
{
    return storeDay(records, {employee, day, statusCode, QString()}, error);
}

bool OpenDayRemark(RecordSet& records, const QString& employee, const QDate& day, QString* remark,
                   QString* error)
{
    remark->clear();
    QVector<DayValue> values;
    if (!ReadDayValues(records.database(), {employee}, day, day, &values, error))
        return false;
    if (!values.isEmpty() && values.first().stored) {
        *remark = values.first().remark;
        return true;
    }
    return storeDay(records, {employee, day, std::nullopt, std::nullopt}, error);
}

bool StoreDayRemark(RecordSet& records, const QString& employee, const QDate& day, const QString& remark,
                    QString* error)
{
    return storeDay(records, {employee, day, std::nullopt, remark}, error);
}

} // namespace vantrel
