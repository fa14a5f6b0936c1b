/*
 * Reads and writes the holiday table and the weekend option through Qt SQL, binding every value as
 * a parameter. StoreHolidayChange is the editor's path, all in one transaction. It takes a lock on
 * Postgres, reloads the calendar with LoadHolidayCalendar, and refuses if that differs from what
 * the editor started from. Otherwise it writes history, then removes rows, upserts rows and stores
 * the weekend. StoreHolidayRows and RemoveHoliday run inside the caller's transaction, and
 * StoreHolidays wraps the former in its own. ChangedCalendar repeats the same steps in memory.
 */
#include "holidays/HolidayStore.h"

#include "history/ChangeHistory.h"
#include "history/HistoryStore.h"
#include "store/StoreError.h"

#include "store/EmployeeRecords.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

const QString DayFormat = QStringLiteral("yyyy-MM-dd");
// The server lock changes of the holidays take turns on, held until the transaction ends.
constexpr qint64 HolidayChangeLockKey = 0x76616e7472656c48; // "vantrelH"

// Binds the values by position, in list order. On false, the reason is left in query.lastError()
// for the caller.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

bool StoreHolidayRows(QSqlDatabase db, const QList<Holiday>& holidays, QString* error)
{
    QSqlQuery query(db);
    // Prepared once and executed per row. The upsert replaces any existing row of the same day, so
    // if a day repeats in the list, its last occurrence wins.
    if (!query.prepare(
            QStringLiteral("insert into holidays (myday, kind, title, statutory) values (?, ?, ?, ?) "
                           "on conflict(myday) do update set kind=excluded.kind, title=excluded.title, "
                           "statutory=excluded.statutory")))
        return Fail(error, query.lastError().text());
    // On the first failing row it returns at once; undoing the earlier rows is left to the
    // enclosing transaction.
    for (const Holiday& holiday : holidays) {
        query.bindValue(0, holiday.day.toString(DayFormat));
        query.bindValue(1, int(holiday.kind));
        query.bindValue(2, holiday.title);
        query.bindValue(3, holiday.statutory ? 1 : 0);
        if (!query.exec())
            return Fail(error, query.lastError().text());
    }
    return true;
}

bool AddStatutoryHolidayColumn(QSqlDatabase db, QSqlError* error)
{
    return RunSql(db, QStringLiteral("ALTER TABLE holidays ADD COLUMN statutory INTEGER NOT NULL DEFAULT 0"),
                  {}, error);
}

bool LoadHolidayCalendar(QSqlDatabase db, HolidayCalendar* calendar, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("select myday, kind, title, statutory from holidays"), {}))
        return Fail(error, query.lastError().text());
    HolidayCalendar read;
    while (query.next()) {
        const QDate day = QDate::fromString(query.value(0).toString(), DayFormat);
        const int kind = query.value(1).toInt();
        // Rows with an unreadable date, or a kind other than 1 or 2, are skipped without an error.
        if (day.isValid() && (kind == int(HolidayKind::DayOff) || kind == int(HolidayKind::WorkingDay)))
            read.insert({day, HolidayKind(kind), query.value(2).toString(), query.value(3).toInt() != 0});
    }
    QString weekend;
    if (!ReadOption(db, WeekendOption, &weekend, error))
        return false;
    // A missing option leaves the string null and gives the default weekend; otherwise the stored
    // text is parsed.
    read.setWeekend(weekend.isNull() ? DefaultWeekend() : WeekendOfText(weekend));
    *calendar = read;
    return true;
}

bool StoreHolidays(QSqlDatabase db, const QList<Holiday>& holidays, QString* error)
{
    return RunInTransaction(
        db, [&](QString* reason) { return StoreHolidayRows(db, holidays, reason); }, error);
}

bool RemoveHoliday(QSqlDatabase db, const QDate& day, QString* error)
{
    QSqlQuery query(db);
    return run(query, QStringLiteral("delete from holidays where myday=?"), {day.toString(DayFormat)}) ||
           Fail(error, query.lastError().text());
}

bool StoreHolidayChange(QSqlDatabase db, const HolidayCalendar& expected, const HolidayChange& change,
                        bool* conflict, QString* error)
{
    if (conflict)
        *conflict = false;
    return RunInTransaction(
        db,
        [&](QString* reason) {
            // On the server two PCs may check at the same moment: the lock makes their changes
            // take turns, so the second one checks what the first one stored.
            QSqlQuery lock(db);
            // pg_advisory_xact_lock is released by Postgres at commit or rollback. No lock is
            // taken on other engines.
            if (EngineOf(db) == StoreEngine::Postgres &&
                !run(lock, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {HolidayChangeLockKey}))
                return Fail(reason, lock.lastError().text());
            HolidayCalendar stored;
            if (!LoadHolidayCalendar(db, &stored, reason))
                return false;
            // Uses HolidayCalendar::operator==, so a weekend stored in a different order still
            // matches.
            if (!(stored == expected)) {
                if (conflict)
                    *conflict = true;
                return Fail(reason, QStringLiteral("节假日已在别处被修改"));
            }
            QSqlError historyError;
            // History is built from the stored calendar before any part of the change is applied.
            if (!WriteHistory(db, HolidayHistory(stored, change), &historyError))
                return Fail(reason, DescribeSqlError(historyError));
            // Removals run before stores, so a change that both removes and stores the same day
            // ends up with the stored row.
            for (const QDate& day : change.remove) {
                if (!RemoveHoliday(db, day, reason))
                    return false;
            }
            if (!StoreHolidayRows(db, change.store, reason))
                return false;
            // Without a weekend the step succeeds here. With one, StoreOption also writes its own
            // option history.
            return !change.weekend || StoreOption(db, WeekendOption, WeekendText(*change.weekend), reason);
        },
        error);
}

// Takes the calendar by value and returns the changed copy, in the same remove, store, weekend
// order as StoreHolidayChange.
HolidayCalendar ChangedCalendar(HolidayCalendar calendar, const HolidayChange& change)
{
    for (const QDate& day : change.remove)
        calendar.remove(day);
    for (const Holiday& holiday : change.store)
        calendar.insert(holiday);
    if (change.weekend)
        calendar.setWeekend(*change.weekend);
    return calendar;
}

bool ReadOption(QSqlDatabase db, const QString& name, QString* value, QString* error)
{
    *value = QString();
    // value is cleared first, so with no matching row it stays null instead of keeping what the
    // caller passed in.
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("select value from options where name=?"), {name}))
        return Fail(error, query.lastError().text());
    if (query.next())
        *value = query.value(0).toString();
    return true;
}

bool StoreOption(QSqlDatabase db, const QString& name, const QString& value, QString* error)
{
    // The old value is read first so that history is written only on a real change. Storing "6,7"
    // over "6,7" still runs the upsert but writes no history.
    QString before;
    if (!ReadOption(db, name, &before, error))
        return false;
    QSqlQuery query(db);
    if (!run(query,
             QStringLiteral("insert into options (name, value) values (?, ?) "
                            "on conflict(name) do update set value=excluded.value"),
             {name, value}))
        return Fail(error, query.lastError().text());
    QSqlError historyError;
    return before == value || WriteHistory(db, {OptionHistory(name, before, value)}, &historyError) ||
           Fail(error, DescribeSqlError(historyError));
}

} // namespace vantrel
