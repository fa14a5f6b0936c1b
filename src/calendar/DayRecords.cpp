#include "calendar/DayRecords.h"

#include "store/DateText.h"
#include "store/DayStore.h"
#include "store/RecordSet.h"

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

bool ReadMonthRecords(RecordSet& records, const QString& employee, const QStringList& dateKeys,
                      QVector<StoredDay>* days, QString* error)
{
    days->clear();
    // Without a chosen employee (as at start) there is nothing of theirs to read.
    if (dateKeys.isEmpty() || employee.isEmpty())
        return true;
    const QStringList marks(dateKeys.size(), QStringLiteral("?"));
    const QString sql = QStringLiteral("select mydate, myinfo from who where mydate in (%1) and myname=?")
                            .arg(marks.join(u','));
    QVariantList values;
    values.reserve(dateKeys.size() + 1);
    for (const QString& key : dateKeys)
        values.append(key);
    values.append(employee);
    if (!records.open(sql, SourceKind::Sql, values))
        return FailAndClose(records, error);
    days->reserve(records.recordCount());
    for (int row = 0; row < records.recordCount(); ++row) {
        if (row > 0 && !records.moveNext())
            return FailAndClose(records, error);
        days->append(
            {records.readText(QStringLiteral("mydate")), records.readText(QStringLiteral("myinfo"))});
    }
    return records.close() || FailAndClose(records, error);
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
