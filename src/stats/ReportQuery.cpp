#include "stats/ReportQuery.h"

#include "store/RecordSet.h"

namespace vantrel
{
namespace
{

const QString DateField = QStringLiteral("mydate");
const QString StatusField = QStringLiteral("myinfo");
const QString RemarkField = QStringLiteral("beizhu");

// Reads every record of the open result in fetch order, then closes the record set.
QList<FetchedRecord> fetchAll(RecordSet& records)
{
    QList<FetchedRecord> fetched;
    const int n = records.recordCount();
    fetched.reserve(n);
    for (int i = 0; i < n; ++i) {
        fetched.append(
            {records.readText(DateField), records.readText(StatusField), records.readText(RemarkField)});
        records.moveNext();
    }
    records.close();
    return fetched;
}

template <class FormModel>
ReportQueryResult runQuery(RecordSet& records, const QString& sql, const QVariantList& values, FormModel form)
{
    ReportQueryResult result;
    if (!records.open(sql, SourceKind::Sql, values)) {
        result.error = records.lastError();
        records.close();
        return result;
    }
    const QList<FetchedRecord> fetched = fetchAll(records);
    result.ok = true;
    result.recordCount = int(fetched.size());
    result.model = form(fetched);
    return result;
}

QString placeholders(qsizetype count)
{
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text;
}

} // namespace

ReportQueryResult QueryReportForDates(RecordSet& records, const QString& employee, const DateList& days)
{
    QVariantList values{employee};
    for (const QString& day : days)
        values.append(day);
    const QString sql =
        QStringLiteral(
            "select mydate, myinfo, beizhu from who where myname=? and mydate in (%1) order by mydate asc")
            .arg(days.isEmpty() ? QStringLiteral("NULL") : placeholders(days.size()));
    return runQuery(records, sql, values,
                    [&days](const QList<FetchedRecord>& fetched) { return ModelForDays(days, fetched); });
}

ReportQueryResult QueryReportForRange(RecordSet& records, const QString& employee, const QDate& start,
                                      const QDate& end)
{
    // Stored date-times compare as text; the whole end day is included.
    const QString from = StoredDateTimeText(QDateTime(start, QTime(0, 0)));
    const QString to = StoredDateTimeText(QDateTime(end, QTime(23, 59, 59)));
    return runQuery(records,
                    QStringLiteral("select mydate, myinfo, beizhu from who where myname=? and (mytime "
                                   "between ? and ?) order by mydate desc"),
                    {employee, from, to}, ModelForRecords);
}

ReportQueryResult QueryReportAllRecords(RecordSet& records, const QString& employee)
{
    return runQuery(
        records, QStringLiteral("select mydate, myinfo, beizhu from who where myname=? order by mydate desc"),
        {employee}, ModelForRecords);
}

} // namespace vantrel
