/*
 * Moves attendance rows in `who` from one employee name to another, and runs a caller's work in
 * one transaction. MoveEmployeeRecords first merges the days both names hold. readSharedDays reads
 * the rows of both names on shared dates, sorted by date and id. mergeSharedDays groups those rows
 * by day and hands each group to mergeDay, deletes the rows that mergeDay drops and updates the
 * kept row. Only then does one UPDATE rename the rest, so no day keeps rows of both names.
 * RunInTransaction commits the work together with the staged history, or rolls everything back.
 */
#include "store/EmployeeRecords.h"

#include "history/HistoryStore.h"
#include "store/StoreError.h"

#include "store/DayStore.h"
#include "store/RecordSet.h"
#include "store/StoredValues.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace vantrel
{
namespace
{

const QString RemarkSeparator = QStringLiteral("；");

// One `who` row of either name as readSharedDays reads it; `halves` stays empty when the book has
// no half-day columns, and then a status update leaves those columns alone.
struct DayRecord {
    qint64 id = 0;
    bool moved = false; // stored under the old name
    QString date;
    QString status;
    QString remark;
    QVariantList halves; // kind, pm_info, pm_kind where the book keeps them
};

// Binds `values` by position, so their order must follow the placeholders; the same query is
// reused for each statement, and a failed prepare or exec gives the driver's text.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    if (!query.prepare(sql))
        return Fail(error, query.lastError().text());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return Fail(error, query.lastError().text());
    return true;
}

// The records of both names on the days both have, ordered by day and then as stored.
bool readSharedDays(QSqlDatabase db, const QString& from, const QString& to, QVector<DayRecord>* records,
                    QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const bool halves = KeepsHalfDays(db);
    const QString sql =
        QStringLiteral("SELECT id, myname, mydate, myinfo, beizhu%1 FROM who WHERE myname IN (?, ?) AND "
                       "mydate IN (SELECT mydate FROM who WHERE myname=? INTERSECT SELECT mydate FROM who "
                       "WHERE myname=?) ORDER BY mydate, id")
            .arg(halves ? HalfColumns : QString());
    if (!run(query, sql, {from, to, from, to}, error))
        return false;
    while (query.next()) {
        // `moved` is true for a row of `from`; the INTERSECT keeps only dates on which both names
        // have a row, so every day handed to mergeDay holds at least one moved row.
        DayRecord record{query.value(0).toLongLong(), query.value(1).toString() == from,
                         query.value(2).toString(),   query.value(3).toString(),
                         query.value(4).toString(),   {}};
        if (halves)
            record.halves = {query.value(5), query.value(6), query.value(7)};
        records->append(std::move(record));
    }
    return true;
}

// Folds the records of one day into the last moved one, which is returned; the others are listed
// in `dropped`. `statusTaken` tells whether the status came from the other name's record.
DayRecord mergeDay(const QVector<DayRecord>& day, QVector<qint64>* dropped, bool* statusTaken)
{
    DayRecord kept;
    for (const DayRecord& record : day) {
        if (record.moved)
            kept = record; // the last one read, as the calendar shows it
    }
    QString remark;
    QString fallbackStatus;
    QVariantList fallbackHalves;
    // The remarks of `to` come first; the fallback status is that of the last `to` row whose
    // status has a category above 0, taken together with its kind and halves.
    for (const DayRecord& record : day) {
        if (!record.moved)
            remark = JoinRemarks(remark, record.remark);
        if (!record.moved && CategoryOfStatus(record.status) > 0) {
            fallbackStatus = record.status;
            fallbackHalves = record.halves;
        }
    }
    for (const DayRecord& record : day) {
        if (record.moved)
            remark = JoinRemarks(remark, record.remark);
        // Every row but the kept one is dropped, whether it is `to`'s or an earlier row of `from`.
        // Example: row 3 (to, remark A) and row 7 (from, remark B) keep 7 and drop 3, with the
        // remark A, separator, B.
        if (record.id != kept.id)
            dropped->append(record.id);
    }
    *statusTaken = CategoryOfStatus(kept.status) == 0 && !fallbackStatus.isEmpty();
    if (*statusTaken) {
        kept.status = fallbackStatus;
        kept.halves = fallbackHalves;
    }
    kept.remark = remark;
    return kept;
}

bool mergeSharedDays(QSqlDatabase db, const QString& from, const QString& to, QString* error)
{
    QVector<DayRecord> records;
    if (!readSharedDays(db, from, to, &records, error))
        return false;
    QSqlQuery query(db);
    // Rows come sorted by date, so each day is a run of equal dates: dates d1, d1, d2 give the
    // runs [0, 2) and [2, 3).
    for (qsizetype start = 0; start < records.size();) {
        qsizetype end = start;
        while (end < records.size() && records[end].date == records[start].date)
            ++end;
        QVector<qint64> dropped;
        bool statusTaken = false;
        const DayRecord kept = mergeDay(records.mid(start, end - start), &dropped, &statusTaken);
        for (qint64 id : dropped) {
            if (!run(query, QStringLiteral("DELETE FROM who WHERE id=?"), {id}, error))
                return false;
        }
        // An empty joined remark is written as a NULL of text type, not as an empty string.
        const QVariant remark = kept.remark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : kept.remark;
        if (!run(query, QStringLiteral("UPDATE who SET beizhu=? WHERE id=?"), {remark, kept.id}, error))
            return false;
        // The status taken brings its kind and halves along.
        if (statusTaken &&
            !run(query,
                 kept.halves.isEmpty()
                     ? QStringLiteral("UPDATE who SET myinfo=? WHERE id=?")
                     : QStringLiteral("UPDATE who SET myinfo=?, kind=?, pm_info=?, pm_kind=? WHERE id=?"),
                 QVariantList{kept.status} + kept.halves + QVariantList{kept.id}, error))
            return false;
        start = end;
    }
    return true;
}

} // namespace

QString JoinRemarks(const QString& first, const QString& second)
{
    // `second` is compared with the whole text joined so far, so a repeated remark is skipped only
    // when it equals everything before it.
    if (second.isEmpty() || second == first)
        return first;
    if (first.isEmpty())
        return second;
    return first + RemarkSeparator + second;
}

bool CountEmployeeRecords(QSqlDatabase db, const QString& employee, int* count, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("SELECT count(*) FROM who WHERE myname=?"), {employee}, error))
        return false;
    *count = query.next() ? query.value(0).toInt() : 0;
    return true;
}

bool MoveEmployeeRecords(QSqlDatabase db, const QString& from, const QString& to, QString* error)
{
    // With equal names every row would count as moved, and merging would drop all but one row of
    // each day.
    if (from == to)
        return true;
    // Records without a name would be nobody's, seen by no view.
    if (to.isEmpty())
        return Fail(error, QStringLiteral("没有指定员工姓名，考勤记录不能移动"));
    // Shared days are merged first so that, after the rename, no day has rows under both names.
    if (!mergeSharedDays(db, from, to, error))
        return false;
    QSqlQuery query(db);
    return run(query, QStringLiteral("UPDATE who SET myname=? WHERE myname=?"), {to, from}, error);
}

// Steps run in order: work, then the history the caller staged, then commit. The first step that
// fails stops the rest, and after the rollback its reason is returned, or the database's last
// error when it gave none.
bool RunInTransaction(QSqlDatabase db, const std::function<bool(QString*)>& work, QString* error)
{
    if (!db.transaction())
        return Fail(error, db.lastError().text());
    QString reason;
    // What the caller staged for the history goes in with the work.
    QSqlError historyError;
    if (work(&reason) &&
        (WriteStagedHistory(db, &historyError) || Fail(&reason, DescribeSqlError(historyError))) &&
        db.commit())
        return true;
    if (reason.isEmpty())
        reason = db.lastError().text();
    db.rollback();
    return Fail(error, reason);
}

} // namespace vantrel
