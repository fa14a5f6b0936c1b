#include "store/DayStore.h"

#include "store/DateText.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"

#include <QHash>
#include <QSqlQuery>
#include <array>

namespace vantrel
{
namespace
{

constexpr int HighestStatus = 8;

// What an upsert does to a stored day, by which values the change carries.
enum UpsertShape { KeepBoth = 0, SetStatus = 1, SetRemark = 2, SetBoth = 3, ShapeCount = 4 };

QString upsertSql(int shape)
{
    static const std::array<const char*, ShapeCount> updates = {
        "NOTHING",
        "UPDATE SET myinfo=excluded.myinfo, mytime=excluded.mytime",
        "UPDATE SET beizhu=excluded.beizhu",
        "UPDATE SET myinfo=excluded.myinfo, beizhu=excluded.beizhu, mytime=excluded.mytime",
    };
    return QStringLiteral("INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?) "
                          "ON CONFLICT(myname, mydate) DO ") +
           QLatin1String(updates.at(std::size_t(shape)));
}

int shapeOf(const DayChange& change)
{
    return (change.status ? SetStatus : KeepBoth) | (change.remark ? SetRemark : KeepBoth);
}

QVariant remarkValue(const DayChange& change)
{
    if (!change.remark || change.remark->isEmpty())
        return QVariant(QMetaType(QMetaType::QString)); // NULL
    return *change.remark;
}

bool checkChange(const DayChange& change, QString* error)
{
    if (!change.day.isValid())
        return Fail(error, QStringLiteral("日期无效"));
    if (change.status && (*change.status < 0 || *change.status > HighestStatus))
        return Fail(error, QStringLiteral("考勤类别 %1 无效").arg(*change.status));
    return true;
}

// Each shape's statement, prepared once per batch.
using UpsertStatements = std::array<std::optional<QSqlQuery>, ShapeCount>;

// Runs the upserts inside the caller's transaction.
bool upsertAll(QSqlDatabase db, const QVector<DayChange>& changes, UpsertStatements& statements,
               StoreFailure* failure)
{
    for (const DayChange& change : changes) {
        QString invalid;
        if (!checkChange(change, &invalid))
            return Failed(failure, StoreFault::Other, invalid);
        const int shape = shapeOf(change);
        std::optional<QSqlQuery>& statement = statements.at(std::size_t(shape));
        if (!statement) {
            statement.emplace(db);
            if (!statement->prepare(upsertSql(shape)))
                return Failed(failure, statement->lastError());
        }
        const QVariantList values = {change.employee, DateKeyOf(change.day),
                                     QString::number(change.status.value_or(0)), remarkValue(change),
                                     StoredDateTimeText(QDateTime(change.day, QTime(0, 0)))};
        for (int i = 0; i < values.size(); ++i)
            statement->bindValue(i, values.at(i));
        if (!statement->exec())
            return Failed(failure, statement->lastError());
    }
    return true;
}

// A day's stored status text and remark by its date key.
using StoredDays = QHash<QString, std::pair<QString, QString>>;

// The records of the employees' days from `first` to `last`, by employee.
bool readStoredDays(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                    QHash<QString, StoredDays>* stored, QString* error)
{
    QStringList names = employees;
    names.removeDuplicates();
    QVariantList bound(names.cbegin(), names.cend());
    bound << DateKeyOf(first) << DateKeyOf(last);
    const QString sql = QStringLiteral("SELECT myname, mydate, myinfo, beizhu FROM who "
                                       "WHERE myname IN (%1) AND mydate BETWEEN ? AND ?")
                            .arg(QStringList(names.size(), QStringLiteral("?")).join(u','));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSqlError sqlError;
    if (!RunSql(query, sql, bound, &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    while (query.next())
        (*stored)[query.value(0).toString()][query.value(1).toString()] = {query.value(2).toString(),
                                                                           query.value(3).toString()};
    return !query.lastError().isValid() || Fail(error, DescribeSqlError(query.lastError()));
}

} // namespace

bool StoreDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, StoreFailure* failure)
{
    if (changes.isEmpty())
        return true;
    QSqlError sqlError;
    if (!BeginWrite(db, &sqlError))
        return Failed(failure, sqlError);
    // The statements outlive the transaction: PostgreSQL frees them only outside a failed one.
    UpsertStatements statements;
    if (upsertAll(db, changes, statements, failure)) {
        if (CommitWrite(db, &sqlError))
            return true;
        Failed(failure, sqlError);
    }
    RollbackWrite(db);
    return false;
}

bool StoreDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, QString* error)
{
    StoreFailure failure;
    if (StoreDayChanges(db, changes, &failure))
        return true;
    const bool plain = failure.fault == StoreFault::None || failure.fault == StoreFault::Other;
    return Fail(error, plain ? failure.detail : StoreFaultText(failure));
}

bool ReadDayValues(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                   QVector<DayValue>* values, QString* error)
{
    values->clear();
    if (employees.isEmpty() || !first.isValid() || !last.isValid() || first > last)
        return true;
    QHash<QString, StoredDays> stored;
    if (!readStoredDays(db, employees, first, last, &stored, error))
        return false;
    values->reserve(employees.size() * (first.daysTo(last) + 1));
    const StoredDays none;
    for (const QString& employee : employees) {
        const auto found = stored.constFind(employee);
        const StoredDays& days = found != stored.cend() ? *found : none;
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const auto value = days.constFind(DateKeyOf(day));
            const bool isStored = value != days.cend();
            values->append({employee, day, isStored ? value->first : QString(),
                            isStored ? value->second : QString(), isStored});
        }
    }
    return true;
}

} // namespace vantrel
