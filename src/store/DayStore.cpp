#include "store/DayStore.h"

#include "store/DateText.h"
#include "store/RecordSet.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

// Updates the employee's day where a record exists; the caller inserts when none was touched.
const QString UpdateDay = QStringLiteral("update who set myinfo=coalesce(?, myinfo), beizhu=iif(?, ?, "
                                         "beizhu), mytime=? where myname=? and mydate=?");
const QString InsertDay =
    QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values (?, ?, ?, ?, ?)");

QVariant statusValue(const std::optional<int>& status)
{
    return status ? QVariant(QString::number(*status)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant remarkValue(const std::optional<QString>& remark)
{
    return remark && !remark->isEmpty() ? QVariant(*remark) : QVariant(QMetaType(QMetaType::QString));
}

bool storeOne(QSqlQuery& update, QSqlQuery& insert, const DayChange& change)
{
    const QString key = DateKeyOf(change.day);
    const QString time = StoredDateTimeText(QDateTime(change.day, QTime(0, 0)));
    update.bindValue(0, statusValue(change.status));
    update.bindValue(1, change.remark.has_value());
    update.bindValue(2, remarkValue(change.remark));
    update.bindValue(3, time);
    update.bindValue(4, change.employee);
    update.bindValue(5, key);
    if (!update.exec())
        return false;
    if (update.numRowsAffected() > 0)
        return true;
    insert.bindValue(0, change.employee);
    insert.bindValue(1, key);
    insert.bindValue(2, QString::number(change.status.value_or(0)));
    insert.bindValue(3, remarkValue(change.remark));
    insert.bindValue(4, time);
    return insert.exec();
}

} // namespace

bool StoreDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, QString* error)
{
    if (changes.isEmpty())
        return true;
    if (!db.transaction())
        return Fail(error, db.lastError().text());
    QSqlQuery update(db);
    QSqlQuery insert(db);
    bool stored = update.prepare(UpdateDay) && insert.prepare(InsertDay);
    for (qsizetype i = 0; stored && i < changes.size(); ++i)
        stored = storeOne(update, insert, changes[i]);
    if (stored && db.commit())
        return true;
    QString reason = update.lastError().isValid() ? update.lastError().text() : insert.lastError().text();
    if (reason.trimmed().isEmpty())
        reason = db.lastError().text();
    update.finish();
    insert.finish();
    db.rollback();
    return Fail(error, reason);
}

bool ReadDayValues(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                   QVector<DayValue>* values, QString* error)
{
    values->clear();
    if (employees.isEmpty())
        return true;
    const QString sql =
        QStringLiteral("select myname, mydate, myinfo, beizhu from who where mydate between ? "
                       "and ? and myname in (%1) order by id")
            .arg(QStringList(employees.size(), QStringLiteral("?")).join(u','));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return Fail(error, query.lastError().text());
    query.addBindValue(DateKeyOf(first));
    query.addBindValue(DateKeyOf(last));
    for (const QString& employee : employees)
        query.addBindValue(employee);
    if (!query.exec())
        return Fail(error, query.lastError().text());
    while (query.next()) {
        values->append({query.value(0).toString(), DateOfText(query.value(1).toString()),
                        query.value(2).toString(), query.value(3).toString(), true});
    }
    return true;
}

} // namespace vantrel
