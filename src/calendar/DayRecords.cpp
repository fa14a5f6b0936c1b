#include "calendar/DayRecords.h"

#include "store/DateText.h"
#include "store/RecordSet.h"

namespace vantrel
{
namespace
{

const QString DayQuery = QStringLiteral("select * from who where myname=? and mydate=?");
const QString NoStatus = QStringLiteral("0");

bool openDay(RecordSet& records, const QString& employee, const QString& dateKey)
{
    return records.open(DayQuery, SourceKind::Sql, {employee, dateKey});
}

// Adds the record of a day without one: status 0, no remark.
bool addBlankDay(RecordSet& records, const QString& employee, const QDate& day)
{
    return records.addNew() && records.writeText(QStringLiteral("myname"), employee) &&
           records.writeText(QStringLiteral("mydate"), DateKeyOf(day)) &&
           records.writeDateTime(QStringLiteral("mytime"), QDateTime(day, QTime(0, 0))) &&
           records.writeText(QStringLiteral("myinfo"), NoStatus) &&
           records.writeText(QStringLiteral("beizhu"), QString());
}

} // namespace

bool ReadMonthRecords(RecordSet& records, const QString& employee, const QStringList& dateKeys,
                      QVector<StoredDay>* days, QString* error)
{
    days->clear();
    if (dateKeys.isEmpty())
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
    const QString dateKey = DateKeyOf(day);
    if (!openDay(records, employee, dateKey))
        return FailAndClose(records, error);
    const bool adding = records.recordCount() <= 0;
    if (adding && !records.addNew())
        return FailAndClose(records, error);
    // Only fields that differ are written, so an overwrite leaves the indexed fields alone.
    const QString time = StoredDateTimeText(QDateTime(day, QTime(0, 0)));
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("mydate"), dateKey},  {QStringLiteral("myinfo"), QString::number(statusCode)},
        {QStringLiteral("myname"), employee}, {QStringLiteral("beizhu"), QString()},
        {QStringLiteral("mytime"), time},
    };
    for (const auto& [field, value] : fields) {
        if (!adding && records.readText(field) == value)
            continue;
        if (!records.writeText(field, value))
            return FailAndClose(records, error);
    }
    return (records.update() && records.close()) || FailAndClose(records, error);
}

bool OpenDayRemark(RecordSet& records, const QString& employee, const QDate& day, QString* remark,
                   QString* error)
{
    remark->clear();
    if (!openDay(records, employee, DateKeyOf(day)))
        return FailAndClose(records, error);
    if (records.recordCount() > 0)
        *remark = records.readText(QStringLiteral("beizhu"));
    else if (!addBlankDay(records, employee, day) || !records.update())
        return FailAndClose(records, error);
    return records.close() || FailAndClose(records, error);
}

bool StoreDayRemark(RecordSet& records, const QString& employee, const QDate& day, const QString& remark,
                    QString* error)
{
    if (!openDay(records, employee, DateKeyOf(day)))
        return FailAndClose(records, error);
    const bool stored = (records.recordCount() > 0 || addBlankDay(records, employee, day)) &&
                        records.writeText(QStringLiteral("beizhu"), remark) && records.update() &&
                        records.close();
    return stored || FailAndClose(records, error);
}

} // namespace vantrel
