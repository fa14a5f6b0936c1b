#include "store/DayStore.h"

#include "history/DayHistory.h"
#include "history/HistoryStore.h"
#include "store/DateText.h"
#include "store/KeptStatements.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringView>
#include <array>

namespace vantrel
{
namespace
{

constexpr int HighestStatus = 8;

// What an upsert does to a stored day, by which values the change carries.
enum UpsertShape { KeepBoth = 0, SetStatus = 1, SetRemark = 2, SetBoth = 3, ShapeCount = 4 };

const QString& upsertSql(int shape)
{
    static const std::array<QString, ShapeCount> statements = [] {
        static const std::array<const char*, ShapeCount> updates = {
            "NOTHING",
            "UPDATE SET myinfo=excluded.myinfo, mytime=excluded.mytime, kind=excluded.kind, "
            "pm_info=excluded.pm_info, pm_kind=excluded.pm_kind",
            "UPDATE SET beizhu=excluded.beizhu",
            "UPDATE SET myinfo=excluded.myinfo, beizhu=excluded.beizhu, mytime=excluded.mytime, "
            "kind=excluded.kind, pm_info=excluded.pm_info, pm_kind=excluded.pm_kind",
        };
        std::array<QString, ShapeCount> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] =
                QStringLiteral("INSERT INTO who (myname, mydate, myinfo, beizhu, mytime, kind, pm_info, "
                               "pm_kind) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(myname, mydate) DO ") +
                QLatin1String(updates.at(i));
        return made;
    }();
    return statements.at(std::size_t(shape));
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

const QVariant NullInteger = QVariant(QMetaType(QMetaType::Int));

QVariant kindValue(int kind)
{
    return kind > 0 ? QVariant(kind) : NullInteger;
}

// The values of `kind`, `pm_info` and `pm_kind` a status write stores.
QVariantList halfValues(const DayChange& change)
{
    if (!change.afternoon)
        return {kindValue(change.kind), QVariant(QMetaType(QMetaType::QString)), NullInteger};
    return {kindValue(change.kind), QString::number(change.afternoon->status),
            kindValue(change.afternoon->kind)};
}

bool checkChange(const DayChange& change, QString* error)
{
    // A day belongs to an employee: a record without a name would be nobody's, seen by no view.
    if (change.employee.isEmpty())
        return Fail(error, QStringLiteral("没有选定员工，考勤记录不能保存"));
    if (!change.day.isValid())
        return Fail(error, QStringLiteral("日期无效"));
    if (change.status && (*change.status < 0 || *change.status > HighestStatus))
        return Fail(error, QStringLiteral("考勤类别 %1 无效").arg(*change.status));
    if (change.afternoon && (change.afternoon->status < 0 || change.afternoon->status > HighestStatus))
        return Fail(error, QStringLiteral("考勤类别 %1 无效").arg(change.afternoon->status));
    if (change.kind < 0 || (change.afternoon && change.afternoon->kind < 0))
        return Fail(error, QStringLiteral("假别无效"));
    return true;
}

// The stored texts of a day, made once per day of a batch (many changes share a day).
struct DayTexts {
    QString dateKey;
    QString time;
};

const DayTexts& textsOf(const QDate& day, QHash<qint64, DayTexts>* made)
{
    auto found = made->find(day.toJulianDay());
    if (found == made->end())
        found = made->insert(day.toJulianDay(),
                             {DateKeyOf(day), StoredDateTimeText(QDateTime(day, QTime(0, 0)))});
    return *found;
}

// Each shape's statement, prepared once per batch where the connection keeps none (KeptStatements.h).
using UpsertStatements = std::array<std::optional<QSqlQuery>, ShapeCount>;

// Checks every change before anything is written.
bool checkChanges(const QVector<DayChange>& changes, StoreFailure* failure)
{
    for (const DayChange& change : changes) {
        QString invalid;
        if (!checkChange(change, &invalid))
            return Failed(failure, StoreFault::Other, invalid);
    }
    return true;
}

// Runs the upserts inside the caller's transaction.
bool upsertAll(QSqlDatabase db, const QVector<DayChange>& changes, UpsertStatements& statements,
               StoreFailure* failure)
{
    QHash<qint64, DayTexts> dayTexts;
    for (const DayChange& change : changes) {
        const int shape = shapeOf(change);
        QSqlError prepareError;
        QSqlQuery* statement =
            PreparedStatement(db, upsertSql(shape), statements.at(std::size_t(shape)), &prepareError);
        if (!statement)
            return Failed(failure, prepareError);
        const DayTexts& texts = textsOf(change.day, &dayTexts);
        statement->bindValue(0, change.employee);
        statement->bindValue(1, texts.dateKey);
        statement->bindValue(2, QString::number(change.status.value_or(0)));
        statement->bindValue(3, remarkValue(change));
        statement->bindValue(4, texts.time);
        const QVariantList halves = halfValues(change);
        for (int i = 0; i < halves.size(); ++i)
            statement->bindValue(5 + i, halves[i]);
        if (!statement->exec())
            return Failed(failure, statement->lastError());
    }
    return true;
}

// The in-place update of a stored day for each shape that changes something; the status is only
// taken where the record's time is already the day's (as every write through here leaves it).
const QString& updateSql(int shape)
{
    static const std::array<QString, ShapeCount> statements = {
        QString(),
        QStringLiteral("UPDATE who SET myinfo=?, kind=?, pm_info=?, pm_kind=? WHERE myname=? AND mydate=? "
                       "AND mytime=?"),
        QStringLiteral("UPDATE who SET beizhu=? WHERE myname=? AND mydate=?"),
        QStringLiteral("UPDATE who SET myinfo=?, kind=?, pm_info=?, pm_kind=?, beizhu=? WHERE myname=? AND "
                       "mydate=? AND mytime=?"),
    };
    return statements.at(std::size_t(shape));
}

// Updates the stored record of a single change in place; `updated` tells whether there was one to
// update. Unlike the upsert, this takes no id from the table's sequence and leaves the record's time
// and its index alone, so the commit writes only the pages the change itself touches. On SQLite
// only: on a server a day without a record would cost a round trip more.
bool updateInPlace(QSqlDatabase db, const DayChange& change, bool* updated, StoreFailure* failure)
{
    *updated = false;
    const int shape = shapeOf(change);
    if (shape == KeepBoth || EngineOf(db) != StoreEngine::Sqlite)
        return true;
    std::optional<QSqlQuery> own;
    QSqlError prepareError;
    QSqlQuery* statement = PreparedStatement(db, updateSql(shape), own, &prepareError);
    if (!statement)
        return Failed(failure, prepareError);
    int column = 0;
    if (change.status) {
        statement->bindValue(column++, QString::number(*change.status));
        for (const QVariant& value : halfValues(change))
            statement->bindValue(column++, value);
    }
    if (change.remark)
        statement->bindValue(column++, remarkValue(change));
    statement->bindValue(column++, change.employee);
    statement->bindValue(column++, DateKeyOf(change.day));
    if (change.status)
        statement->bindValue(column++, StoredDateTimeText(QDateTime(change.day, QTime(0, 0))));
    if (!statement->exec())
        return Failed(failure, statement->lastError());
    *updated = statement->numRowsAffected() > 0;
    return true;
}

// The day a stored date key names when it is written exactly as DateKeyOf writes it ("2015/03/05":
// the year without leading zeros, month and day in two digits), read from its digits; an invalid
// date for any other text.
QDate dayOfKey(QStringView key)
{
    const qsizetype yearEnd = key.size() - 6;
    if (yearEnd < 1 || yearEnd > 4 || key[yearEnd] != u'/' || key[yearEnd + 3] != u'/' || key[0] == u'0')
        return {};
    int parts[3] = {0, 0, 0};
    const qsizetype starts[3] = {0, yearEnd + 1, yearEnd + 4};
    const qsizetype ends[3] = {yearEnd, yearEnd + 3, key.size()};
    for (int part = 0; part < 3; ++part) {
        for (qsizetype i = starts[part]; i < ends[part]; ++i) {
            const char16_t c = key[i].unicode();
            if (c < u'0' || c > u'9')
                return {};
            parts[part] = parts[part] * 10 + (c - u'0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

// Hands each record of the run `query` that falls in the period to `take`; false when reading failed.
bool readRecords(QSqlQuery& query, const QHash<QString, int>& indexOf, const QDate& first, const QDate& last,
                 bool halves, const std::function<void(const PeriodRecord&)>& take)
{
    const qint64 span = first.daysTo(last);
    PeriodRecord row;
    QString name;
    while (query.next()) {
        // The rows come employee by employee: a name is looked up only when it changes.
        const QString rowName = query.value(0).toString();
        if (rowName != name || name.isNull()) {
            name = rowName;
            row.employee = indexOf.value(name, -1);
        }
        const QDate day = dayOfKey(query.value(1).toString());
        const qint64 offset = day.isValid() ? first.daysTo(day) : -1;
        if (row.employee < 0 || offset < 0 || offset > span)
            continue;
        row.day = int(offset);
        row.statusText = query.value(2).toString();
        row.remark = query.value(3).toString();
        if (halves)
            ReadHalves(query, 4, &row.kind, &row.afternoon);
        take(row);
    }
    return !query.lastError().isValid();
}

// The history rows of `changes`, read before they are written; none for a file without the history.
bool dayHistory(QSqlDatabase db, const QVector<DayChange>& changes, QVector<HistoryChange>* rows,
                StoreFailure* failure)
{
    if (!KeepsHistory(db))
        return true;
    const HistoryJournal* journal = HistoryJournalOf(db);
    const QString kind = journal && !journal->dayKind().isEmpty() ? journal->dayKind() : HistoryKinds::Day;
    QSqlError sqlError;
    return DayHistoryOf(db, changes, kind, rows, &sqlError) || Failed(failure, sqlError);
}

bool writeHistory(QSqlDatabase db, const QVector<HistoryChange>& rows, StoreFailure* failure)
{
    QSqlError sqlError;
    return WriteHistory(db, rows, &sqlError) || Failed(failure, sqlError);
}

// Writes the days and their history; a single change updates its stored record in place when it has one.
bool writeDays(QSqlDatabase db, const QVector<DayChange>& changes, UpsertStatements& statements,
               StoreFailure* failure)
{
    QVector<HistoryChange> rows;
    if (!dayHistory(db, changes, &rows, failure))
        return false;
    bool updated = false;
    if (changes.size() == 1 && !updateInPlace(db, changes.first(), &updated, failure))
        return false;
    return (updated || upsertAll(db, changes, statements, failure)) && writeHistory(db, rows, failure);
}

// Runs the writes in one transaction (BeginWrite); false, rolled back, when any fails.
bool upsertInTransaction(QSqlDatabase db, const QVector<DayChange>& changes, UpsertStatements& statements,
                         StoreFailure* failure)
{
    QSqlError sqlError;
    if (!BeginWrite(db, &sqlError))
        return Failed(failure, sqlError);
    if (writeDays(db, changes, statements, failure)) {
        if (CommitWrite(db, &sqlError))
            return true;
        Failed(failure, sqlError);
    }
    RollbackWrite(db);
    return false;
}

} // namespace

const QString HalfColumns = QStringLiteral(", kind, pm_info, pm_kind");

bool KeepsHalfDays(QSqlDatabase db)
{
    if (EngineOf(db) != StoreEngine::Sqlite)
        return true;
    int version = 0;
    QSqlError error;
    return !ReadUserVersion(db, &version, &error) || version >= HalfDaySchemaVersion;
}

void ReadHalves(const QSqlQuery& row, int column, int* kind, std::optional<HalfMark>* afternoon)
{
    *kind = row.value(column).toInt();
    const QVariant pmInfo = row.value(column + 1);
    if (pmInfo.isNull())
        afternoon->reset();
    else
        *afternoon = HalfMark{CategoryOfStatus(pmInfo.toString()), row.value(column + 2).toInt()};
}

bool AddHalfDayColumns(QSqlDatabase db, QSqlError* error)
{
    const StoreEngine engine = EngineOf(db);
    const bool server = engine == StoreEngine::Postgres;
    // The views' reads stay answered from the index alone: it carries the new columns too.
    const QStringList statements = {
        QStringLiteral("ALTER TABLE who ADD COLUMN kind INTEGER"),
        QStringLiteral("ALTER TABLE who ADD COLUMN pm_info %1").arg(TextColumnSql(engine)),
        QStringLiteral("ALTER TABLE who ADD COLUMN pm_kind INTEGER"),
        QStringLiteral("DROP INDEX who_report"),
        server
            ? QStringLiteral("CREATE INDEX who_report ON who(myname, mydate) "
                             "INCLUDE (myinfo, kind, pm_info, pm_kind)")
            : QStringLiteral("CREATE INDEX who_report ON who(myname, mydate, myinfo, beizhu, kind, pm_info, "
                             "pm_kind)"),
        // The few days with a kind or halves, per employee, for the counts of every record.
        server ? QStringLiteral(
                     "CREATE INDEX who_halves ON who(myname) INCLUDE (myinfo, kind, pm_info, pm_kind) "
                     "WHERE kind IS NOT NULL OR pm_info IS NOT NULL")
               : QStringLiteral("CREATE INDEX who_halves ON who(myname, myinfo, kind, pm_info, pm_kind) "
                                "WHERE kind IS NOT NULL OR pm_info IS NOT NULL"),
    };
    for (const QString& sql : statements) {
        if (!RunSql(db, sql, {}, error))
            return false;
    }
    return true;
}

bool StoreDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, StoreFailure* failure)
{
    if (changes.isEmpty())
        return true;
    if (!checkChanges(changes, failure))
        return false;
    // The statements outlive the transaction: PostgreSQL frees them only outside a failed one.
    UpsertStatements statements;
    // One statement is a transaction of its own on both engines, committed (on SQLite: synced to
    // disk) before it returns: a single change without history needs no BEGIN and COMMIT around it.
    // Several, or one with its history row, take the write lock first and commit together.
    bool stored = false;
    if (changes.size() == 1 && !KeepsHistory(db)) {
        bool updated = false;
        stored = updateInPlace(db, changes.first(), &updated, failure) &&
                 (updated || upsertAll(db, changes, statements, failure));
    } else {
        stored = upsertInTransaction(db, changes, statements, failure);
    }
    // A kept statement may be what failed (the connection was opened again since): the next write
    // prepares them afresh.
    if (!stored) {
        ForgetDayStatements(db);
        ForgetHistoryStatements(db);
    }
    return stored;
}

bool UpsertDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, StoreFailure* failure)
{
    UpsertStatements statements;
    QVector<HistoryChange> rows;
    return checkChanges(changes, failure) && dayHistory(db, changes, &rows, failure) &&
           upsertAll(db, changes, statements, failure) && writeHistory(db, rows, failure);
}

void ForgetDayStatements(QSqlDatabase db)
{
    for (int shape = 0; shape < ShapeCount; ++shape) {
        ForgetStatement(db, upsertSql(shape));
        if (!updateSql(shape).isEmpty())
            ForgetStatement(db, updateSql(shape));
    }
}

bool StoreDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, QString* error)
{
    StoreFailure failure;
    if (StoreDayChanges(db, changes, &failure))
        return true;
    const bool plain = failure.fault == StoreFault::None || failure.fault == StoreFault::Other;
    return Fail(error, plain ? failure.detail : StoreFaultText(failure));
}

bool ReadStoredDays(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                    const std::function<void(const PeriodRecord&)>& take, QString* error)
{
    if (employees.isEmpty() || !first.isValid() || !last.isValid() || first > last)
        return true;
    QHash<QString, int> indexOf;
    for (int i = int(employees.size()) - 1; i >= 0; --i)
        indexOf.insert(employees[i], i);
    QVariantList bound(employees.cbegin(), employees.cend());
    bound << DateKeyOf(first) << DateKeyOf(last);
    const bool halves = KeepsHalfDays(db);
    const QString sql = QStringLiteral("SELECT myname, mydate, myinfo, beizhu%1 FROM who "
                                       "WHERE myname IN (%2) AND mydate BETWEEN ? AND ?")
                            .arg(halves ? HalfColumns : QString(),
                                 QStringList(employees.size(), QStringLiteral("?")).join(u','));
    std::optional<QSqlQuery> own;
    QSqlError sqlError;
    QSqlQuery* query = PreparedStatement(db, sql, own, &sqlError);
    if (!query)
        return Fail(error, DescribeSqlError(sqlError));
    for (int i = 0; i < bound.size(); ++i)
        query->bindValue(i, bound[i]);
    if (!query->exec() || !readRecords(*query, indexOf, first, last, halves, take)) {
        sqlError = query->lastError();
        ForgetStatement(db, sql); // (frees `query` when it is a kept one)
        return Fail(error, DescribeSqlError(sqlError));
    }
    // A kept statement lets go of its rows until its next run.
    query->finish();
    return true;
}

bool ReadDayValues(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                   QVector<DayValue>* values, QString* error)
{
    values->clear();
    if (employees.isEmpty() || !first.isValid() || !last.isValid() || first > last)
        return true;
    QStringList names = employees;
    names.removeDuplicates();
    const int days = int(first.daysTo(last)) + 1;
    QVector<DayValue> read(names.size() * days, DayValue{{}, {}, {}, {}, false});
    const auto take = [&read, days](const PeriodRecord& day) {
        read[qsizetype(day.employee) * days + day.day] = {{},   {},       day.statusText, day.remark,
                                                          true, day.kind, day.afternoon};
    };
    if (!ReadStoredDays(db, names, first, last, take, error))
        return false;
    values->reserve(employees.size() * days);
    for (const QString& employee : employees) {
        const qsizetype at = names.indexOf(employee) * days;
        for (int day = 0; day < days; ++day) {
            DayValue value = read[at + day];
            value.employee = employee;
            value.day = first.addDays(day);
            values->append(std::move(value));
        }
    }
    return true;
}

} // namespace vantrel
