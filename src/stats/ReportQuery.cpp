#include "stats/ReportQuery.h"

#include "store/RecordSet.h"
#include "store/StatusCounts.h"

#include <QSqlDatabase>

namespace vantrel
{
namespace
{

const QString DateField = QStringLiteral("mydate");
const QString StatusField = QStringLiteral("myinfo");
const QString RemarkField = QStringLiteral("beizhu");
const QString CountField = QStringLiteral("days");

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

bool openOrFail(RecordSet& records, const QString& sql, const QVariantList& values, QString* error)
{
    if (records.open(sql, SourceKind::Sql, values))
        return true;
    *error = records.lastError();
    records.close();
    return false;
}

// The day count and the category counts of `employee`'s records, as the store keeps them
// (StatusCounts.h): a few rows, however many records there are. An older file without the kept
// counts has them grouped from its records.
bool countCategories(RecordSet& records, const QString& employee, ReportModel* model, QString* error)
{
    if (!openOrFail(records, StatusCountsSql(records.database()), {employee}, error))
        return false;
    model->counts = {};
    model->dayCount = 0;
    for (int i = 0; i < records.recordCount(); ++i) {
        const int days = records.readInteger(CountField);
        const int category = CategoryOfStatus(records.readText(StatusField));
        if (category > 0)
            model->counts[std::size_t(category - 1)] += days;
        model->dayCount += days;
        records.moveNext();
    }
    records.close();
    return true;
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

ReportQueryResult QueryReportAllRecordsStart(RecordSet& records, const QString& employee, int firstRows)
{
    ReportQueryResult result;
    ReportModel model;
    if (!countCategories(records, employee, &model, &result.error))
        return result;
    result =
        runQuery(records,
                 QStringLiteral("select mydate, myinfo, beizhu from who where myname=? order by mydate asc "
                                "limit ?"),
                 {employee, firstRows}, [&model](const QList<FetchedRecord>& oldestFirst) {
                     model.rows = oldestFirst;
                     return model;
                 });
    result.recordCount = model.dayCount;
    return result;
}

} // namespace vantrel
