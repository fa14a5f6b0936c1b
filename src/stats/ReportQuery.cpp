#include "stats/ReportQuery.h"

#include "store/DayStore.h"
#include "store/ReadStatements.h"
#include "store/RecordSet.h"
#include "store/StatusCounts.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace vantrel
{
namespace
{

const QString NotConnected = QStringLiteral("数据库未连接");

// Runs `sql` with `values` bound and hands every row to `take`, in the order they come.
template <class Take>
bool readRows(QSqlDatabase db, const QString& sql, const QVariantList& values, Take take, QString* error)
{
    if (!db.isOpen())
        return Fail(error, NotConnected);
    QSqlError failure;
    if (ReadRows(db, sql, values, take, &failure))
        return true;
    return Fail(error, DescribeSqlError(failure));
}

// The columns each read fetches: (mydate, myinfo, beizhu), then the kind and halves where the book
// keeps them.
QString fetchedColumns(QSqlDatabase db)
{
    return QStringLiteral("mydate, myinfo, beizhu") + (KeepsHalfDays(db) ? HalfColumns : QString());
}

// Every row of the statement (fetchedColumns), in fetch order.
bool fetchAll(QSqlDatabase db, const QString& sql, const QVariantList& values, QList<FetchedRecord>* fetched,
              QString* error)
{
    fetched->clear();
    const bool halves = KeepsHalfDays(db);
    return readRows(
        db, sql, values,
        [fetched, halves](const QSqlQuery& row) {
            FetchedRecord record{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
            if (halves)
                ReadHalves(row, 3, &record.kind, &record.afternoon);
            fetched->append(std::move(record));
        },
        error);
}

// Corrects the counts of whole records (countCategories) for the days with a kind or halves: a
// split day's two halves count half a day each, and each kind counts its halves. Read from the
// few such days of the employee alone (index who_halves).
bool countHalves(QSqlDatabase db, const QString& employee, ReportModel* model, QString* error)
{
    if (!KeepsHalfDays(db))
        return true;
    return readRows(
        db,
        QStringLiteral("SELECT myinfo, kind, pm_info, pm_kind, count(*) FROM who WHERE myname = ? AND "
                       "(kind IS NOT NULL OR pm_info IS NOT NULL) GROUP BY myinfo, kind, pm_info, pm_kind"),
        {employee},
        [model](const QSqlQuery& row) {
            const int days = row.value(4).toInt();
            const int morning = CategoryOfStatus(row.value(0).toString());
            const int kind = row.value(1).toInt();
            if (row.value(2).isNull()) {
                if (kind > 0)
                    model->kindHalves[kind] += HalvesPerDay * days;
                return;
            }
            const int afternoon = CategoryOfStatus(row.value(2).toString());
            if (morning > 0) {
                model->counts[std::size_t(morning - 1)] -= days;
                model->halfDays[std::size_t(morning - 1)] += days;
            }
            if (afternoon > 0)
                model->halfDays[std::size_t(afternoon - 1)] += days;
            if (kind > 0)
                model->kindHalves[kind] += days;
            if (const int pmKind = row.value(3).toInt(); pmKind > 0)
                model->kindHalves[pmKind] += days;
        },
        error);
}

template <class FormModel>
ReportQueryResult runQuery(QSqlDatabase db, const QString& sql, const QVariantList& values, FormModel form)
{
    ReportQueryResult result;
    QList<FetchedRecord> fetched;
    if (!fetchAll(db, sql, values, &fetched, &result.error))
        return result;
    result.ok = true;
    result.recordCount = int(fetched.size());
    result.model = form(fetched);
    return result;
}

// The day count and the category counts of `employee`'s records, as the store keeps them
// (StatusCounts.h): a few rows, however many records there are. An older file without the kept
// counts has them grouped from its records.
bool countCategories(QSqlDatabase db, const QString& employee, ReportModel* model, QString* error)
{
    model->counts = {};
    model->dayCount = 0;
    return readRows(
               db, StatusCountsSql(db), {employee},
               [model](const QSqlQuery& row) {
                   const int days = row.value(1).toInt();
                   const int category = CategoryOfStatus(row.value(0).toString());
                   if (category > 0)
                       model->counts[std::size_t(category - 1)] += days;
                   model->dayCount += days;
               },
               error) &&
           countHalves(db, employee, model, error);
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

ReportQueryResult QueryReportForDates(QSqlDatabase db, const QString& employee, const DateList& days)
{
    QVariantList values{employee};
    for (const QString& day : days)
        values.append(day);
    const QString sql =
        QStringLiteral("select %1 from who where myname=? and mydate in (%2) order by mydate asc")
            .arg(fetchedColumns(db), days.isEmpty() ? QStringLiteral("NULL") : placeholders(days.size()));
    return runQuery(db, sql, values,
                    [&days](const QList<FetchedRecord>& fetched) { return ModelForDays(days, fetched); });
}

ReportQueryResult QueryReportForRange(QSqlDatabase db, const QString& employee, const QDate& start,
                                      const QDate& end)
{
    // Stored date-times compare as text; the whole end day is included.
    const QString from = StoredDateTimeText(QDateTime(start, QTime(0, 0)));
    const QString to = StoredDateTimeText(QDateTime(end, QTime(23, 59, 59)));
    return runQuery(db,
                    QStringLiteral("select %1 from who where myname=? and (mytime "
                                   "between ? and ?) order by mydate desc")
                        .arg(fetchedColumns(db)),
                    {employee, from, to}, ModelForRecords);
}

ReportQueryResult QueryReportAllRecords(QSqlDatabase db, const QString& employee)
{
    return runQuery(
        db, QStringLiteral("select %1 from who where myname=? order by mydate desc").arg(fetchedColumns(db)),
        {employee}, ModelForRecords);
}

ReportQueryResult QueryReportAllRecordsStart(QSqlDatabase db, const QString& employee, int firstRows)
{
    ReportQueryResult result;
    ReportModel model;
    if (!countCategories(db, employee, &model, &result.error))
        return result;
    result = runQuery(db,
                      QStringLiteral("select %1 from who where myname=? order by mydate asc limit ?")
                          .arg(fetchedColumns(db)),
                      {employee, firstRows}, [&model](const QList<FetchedRecord>& oldestFirst) {
                          model.rows = oldestFirst;
                          return model;
                      });
    result.recordCount = model.dayCount;
    return result;
}

} // namespace vantrel
