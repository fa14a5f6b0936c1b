#include "leave/LeaveTotalsStore.h"

#include "holidays/HolidayCalendar.h"
#include "leave/LeaveTotalsCount.h"
#include "store/KeptStatements.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

namespace vantrel
{
namespace
{

// The version of what the counts hold: a program that counts otherwise changes it, and every kept
// row becomes stale with it.
constexpr quint64 CountsFormat = 1;
// On PostgreSQL, the rows of one name and year's version folded into one beyond this many.
constexpr int FoldAbove = 8;
constexpr int MonthsPerYear = 12;

bool fail(QString* error, const QSqlError& sqlError)
{
    if (error)
        *error = DescribeSqlError(sqlError);
    return false;
}

// A year as its key is stored ("2026"); 0 for a key that names no year.
int yearOfKey(const QString& key)
{
    bool read = false;
    const int year = key.toInt(&read);
    return read && year > 0 && LeaveTotalsYearKey(year) == key ? year : 0;
}

// Which days of `year` are off, as one number (FNV-1a over the days), with the counts' format.
qint64 calendarFingerprint(const HolidayCalendar& calendar, int year)
{
    constexpr quint64 Offset = 14695981039346656037ULL;
    constexpr quint64 Prime = 1099511628211ULL;
    quint64 hash = Offset;
    const auto add = [&hash](quint64 value) {
        hash ^= value;
        hash *= Prime;
    };
    add(CountsFormat);
    add(quint64(year));
    const QDate last(year, 12, 31);
    for (QDate day(year, 1, 1); day.isValid() && day <= last; day = day.addDays(1))
        add(calendar.isDayOff(day) ? quint64(day.dayOfYear()) : 0);
    return qint64(hash);
}

struct KeptRow {
    qint64 version = 0;
    qint64 calendar = 0;
    QString counts;
};

struct YearVersion {
    qint64 version = 0;
    int rows = 0;
};

// Runs `sql` (bound to `names`) on a statement kept on the connection and hands each row to `take`.
bool readByName(QSqlDatabase db, const QString& sql, const QStringList& names,
                const std::function<void(const QSqlQuery&)>& take, QString* error)
{
    std::optional<QSqlQuery> own;
    QSqlError sqlError;
    QSqlQuery* query = PreparedStatement(db, sql, own, &sqlError);
    if (!query)
        return fail(error, sqlError);
    for (int i = 0; i < names.size(); ++i)
        query->bindValue(i, names[i]);
    if (!query->exec()) {
        sqlError = query->lastError();
        ForgetStatement(db, sql);
        return fail(error, sqlError);
    }
    while (query->next())
        take(*query);
    if (query->lastError().isValid()) {
        sqlError = query->lastError();
        ForgetStatement(db, sql);
        return fail(error, sqlError);
    }
    query->finish();
    return true;
}

QString nameList(const QStringList& names)
{
    return QStringList(names.size(), QStringLiteral("?")).join(u',');
}

// What a reader made and would keep: a name and year's counts with the version they were made from.
struct MadeTotals {
    QString name;
    int year = 0;
    qint64 version = 0;
    qint64 calendar = 0;
    YearTotals totals;
};

// Keeps what was made, and on PostgreSQL folds the versions of `fold` (names) into one row per
// name and year, in one transaction; a failure leaves everything as it was. Folding keeps each
// version's sum: rows a writer adds meanwhile are not seen by the DELETE and stay.
void keep(QSqlDatabase db, const QVector<MadeTotals>& made, const QStringList& fold)
{
    QSqlError error;
    if ((made.isEmpty() && fold.isEmpty()) || !BeginWrite(db, &error))
        return;
    bool ok = true;
    for (const MadeTotals& totals : made) {
        ok = ok && RunSql(db,
                          QStringLiteral(
                              "INSERT INTO leave_totals (myname, year, version, calendar, counts) "
                              "VALUES (?, ?, ?, ?, COALESCE(?, '')) ON CONFLICT (myname, year) DO UPDATE SET "
                              "version = excluded.version, calendar = excluded.calendar, "
                              "counts = excluded.counts WHERE leave_totals.version <= excluded.version"),
                          {totals.name, LeaveTotalsYearKey(totals.year), totals.version, totals.calendar,
                           LeaveTotalsText(totals.totals)},
                          &error);
    }
    if (!fold.isEmpty())
        ok = ok && RunSql(db,
                          QStringLiteral("WITH gone AS (DELETE FROM leave_versions WHERE myname IN (%1) "
                                         "RETURNING myname, year, version) "
                                         "INSERT INTO leave_versions (myname, year, version) "
                                         "SELECT myname, year, sum(version) FROM gone GROUP BY myname, year")
                              .arg(nameList(fold)),
                          QVariantList(fold.cbegin(), fold.cend()), &error);
    if (!ok || !CommitWrite(db, &error))
        RollbackWrite(db);
}

} // namespace

QString LeaveTotalsText(const YearTotals& totals)
{
    QStringList parts;
    for (const KindHalves& entry : totals)
        parts.append(QStringLiteral("%1:%2:%3").arg(entry.month).arg(entry.kind).arg(entry.halves));
    return parts.join(u' ');
}

bool ReadLeaveTotalsText(const QString& text, YearTotals* totals)
{
    // Read by hand: a balance reads a kept row per employee and year, and splitting each into
    // pieces cost more than the query that fetched them.
    totals->clear();
    const QChar* at = text.constData();
    const QChar* const end = at + text.size();
    const auto readNumber = [&at, end](int* value) {
        constexpr int MostDigits = 9; // no overflow
        const QChar* const first = at;
        int number = 0;
        while (at != end && at->unicode() >= u'0' && at->unicode() <= u'9' && at - first < MostDigits)
            number = number * 10 + (at++->unicode() - u'0');
        *value = number;
        return at != first && (at == end || at->unicode() < u'0' || at->unicode() > u'9');
    };
    const auto skip = [&at, end](char16_t separator) {
        if (at == end || at->unicode() != separator)
            return false;
        ++at;
        return true;
    };
    while (at != end) {
        if (skip(u' '))
            continue;
        KindHalves entry;
        if (!readNumber(&entry.month) || !skip(u':') || !readNumber(&entry.kind) || !skip(u':') ||
            !readNumber(&entry.halves) || (at != end && at->unicode() != u' ') || entry.month < 1 ||
            entry.month > MonthsPerYear)
            return false;
        totals->append(entry);
    }
    return true;
}

bool ReadLeaveTotals(QSqlDatabase db, const QStringList& names, int lastYear, const HolidayCalendar& calendar,
                     QVector<NameTotals>* totals, QString* error)
{
    totals->fill(NameTotals(), names.size());
    if (names.isEmpty())
        return true;
    QHash<QString, int> placeOf;
    for (int n = 0; n < names.size(); ++n)
        placeOf.insert(names[n], n);
    // The versions first: a record written after them makes what is counted below stale, never
    // what is kept valid.
    QVector<QMap<int, YearVersion>> versions(names.size());
    if (!readByName(
            db,
            QStringLiteral("SELECT myname, year, CAST(sum(version) AS BIGINT), count(*) FROM leave_versions "
                           "WHERE myname IN (%1) GROUP BY myname, year")
                .arg(nameList(names)),
            names,
            [&](const QSqlQuery& row) {
                const int year = yearOfKey(row.value(1).toString());
                const int place = placeOf.value(row.value(0).toString(), -1);
                if (place >= 0 && year > 0 && year <= lastYear)
                    versions[place][year] = {row.value(2).toLongLong(), row.value(3).toInt()};
            },
            error))
        return false;
    QVector<QHash<int, KeptRow>> kept(names.size());
    if (!readByName(
            db,
            QStringLiteral("SELECT myname, year, version, calendar, counts FROM leave_totals "
                           "WHERE myname IN (%1)")
                .arg(nameList(names)),
            names,
            [&](const QSqlQuery& row) {
                const int year = yearOfKey(row.value(1).toString());
                const int place = placeOf.value(row.value(0).toString(), -1);
                if (place >= 0 && year > 0 && year <= lastYear)
                    kept[place].insert(year, {row.value(2).toLongLong(), row.value(3).toLongLong(),
                                              row.value(4).toString()});
            },
            error))
        return false;
    const bool server = EngineOf(db) == StoreEngine::Postgres;
    QHash<int, qint64> fingerprints;
    QMap<int, QStringList> stale; // by year, whose counts to make
    QStringList fold;             // names whose versions have grown to many rows
    for (int n = 0; n < names.size(); ++n) {
        for (auto year = versions[n].cbegin(); year != versions[n].cend(); ++year) {
            if (!fingerprints.contains(year.key()))
                fingerprints.insert(year.key(), calendarFingerprint(calendar, year.key()));
            const KeptRow row = kept[n].value(year.key());
            YearTotals read;
            if (kept[n].contains(year.key()) && row.version == year->version &&
                row.calendar == fingerprints.value(year.key()) && ReadLeaveTotalsText(row.counts, &read))
                (*totals)[n].insert(year.key(), read);
            else
                stale[year.key()].append(names[n]);
            if (server && year->rows > FoldAbove && (fold.isEmpty() || fold.constLast() != names[n]))
                fold.append(names[n]);
        }
    }
    QVector<MadeTotals> made;
    for (auto year = stale.cbegin(); year != stale.cend(); ++year) {
        QHash<QString, YearTotals> counted;
        if (!CountLeaveYear(db, year.key(), year.value(), calendar, &counted, error))
            return false;
        for (const QString& name : year.value()) {
            const int place = placeOf.value(name);
            const YearTotals counts = counted.value(name);
            (*totals)[place].insert(year.key(), counts);
            made.append({name, year.key(), versions[place].value(year.key()).version,
                         fingerprints.value(year.key()), counts});
        }
    }
    // In one order whoever keeps them, so that two readers keeping the same rows wait for each other
    // at most, never for each other both.
    std::sort(made.begin(), made.end(), [](const MadeTotals& a, const MadeTotals& b) {
        return std::tie(a.name, a.year) < std::tie(b.name, b.year);
    });
    std::sort(fold.begin(), fold.end());
    keep(db, made, fold);
    return true;
}

} // namespace vantrel
