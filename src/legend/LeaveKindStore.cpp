/*
 * Reads and stores the kinds of leave in table leave_kinds. ReadLeaveKinds gives none when the
 * database is closed or keeps no half days. WriteLeaveKinds first checks and trims a copy of the
 * new list. Then, in one transaction, it rereads the stored kinds and compares them with what the
 * caller last saw. It deletes the dropped kinds no day uses and rewrites the rest, numbering
 * list_order from 0 in each category. Every failure returns false with its message through Fail.
 */
#include "legend/LeaveKindStore.h"

#include "store/DayStore.h"
#include "store/EmployeeRecords.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"
#include "store/StoredValues.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

// Category numbers count from 1, as the legend does; here they serve only the default kinds.
constexpr int RestCategory = 2;  // 休假
constexpr int LeaveCategory = 3; // 请假

bool readKinds(QSqlDatabase db, LeaveKinds* kinds, QString* error)
{
    // Cleared first, so a failed query leaves an empty list rather than the caller's old one.
    kinds->clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSqlError sqlError;
    // This order matches the list order, so a stored list compares equal to the caller's expected
    // list element by element.
    if (!RunSql(
            query,
            QStringLiteral("SELECT id, category, name FROM leave_kinds ORDER BY category, list_order, id"),
            {}, &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    while (query.next())
        kinds->append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString()});
    return true;
}

// Checks the kinds as the user gave them; `kinds` takes their trimmed names.
bool checkKinds(LeaveKinds* kinds, QString* error)
{
    // Category and trimmed name pairs seen so far; one name may appear under two different
    // categories.
    QSet<QPair<int, QString>> names;
    for (LeaveKind& kind : *kinds) {
        kind.name = kind.name.trimmed();
        // The category must lie in 1..StatusCategoryCount.
        if (kind.category < 1 || kind.category > StatusCategoryCount)
            return Fail(error, QStringLiteral("考勤类别 %1 无效").arg(kind.category));
        if (kind.name.isEmpty())
            return Fail(error, QStringLiteral("假别名称不能为空"));
        if (names.contains({kind.category, kind.name}))
            return Fail(error, QStringLiteral("同一类别中已有假别“%1”").arg(kind.name));
        names.insert({kind.category, kind.name});
    }
    return true;
}

// Whether some day (or half day) records the kind `id`.
bool kindInUse(QSqlDatabase db, int id, bool* used, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSqlError sqlError;
    // A day row using the id in either kind column counts. LIMIT 1 stops at the first match, so
    // any returned row means in use.
    if (!RunSql(query, QStringLiteral("SELECT 1 FROM who WHERE kind = ? OR pm_kind = ? LIMIT 1"), {id, id},
                &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    *used = query.next();
    return true;
}

bool removeKinds(QSqlDatabase db, const LeaveKinds& stored, const LeaveKinds& kinds, QString* error)
{
    // Every stored id absent from the new list is deleted, but the first such kind still in use
    // stops the loop with its name.
    QSet<int> kept;
    for (const LeaveKind& kind : kinds)
        kept.insert(kind.id);
    for (const LeaveKind& kind : stored) {
        if (kept.contains(kind.id))
            continue;
        bool used = false;
        if (!kindInUse(db, kind.id, &used, error))
            return false;
        if (used)
            return Fail(error, QStringLiteral("假别“%1”已有考勤记录使用，不能删除").arg(kind.name));
        QSqlError sqlError;
        if (!RunSql(db, QStringLiteral("DELETE FROM leave_kinds WHERE id = ?"), {kind.id}, &sqlError))
            return Fail(error, DescribeSqlError(sqlError));
    }
    return true;
}

// Writes the kept and new kinds with their places. Kept kinds take a name no kind has first, so
// that names may pass from one kind to another (unique per category) within the write.
bool writeKinds(QSqlDatabase db, const LeaveKinds& stored, const LeaveKinds& kinds, QString* error)
{
    QSet<int> storedIds;
    for (const LeaveKind& kind : stored)
        storedIds.insert(kind.id);
    QSqlError sqlError;
    for (const LeaveKind& kind : kinds) {
        // First pass: each kept kind takes a temporary name built from its own id. That way,
        // swapping the names of two kinds in one category does not trip UNIQUE (category, name)
        // partway through.
        if (kind.id != 0 && storedIds.contains(kind.id) &&
            !RunSql(db, QStringLiteral("UPDATE leave_kinds SET name = ? WHERE id = ?"),
                    {QStringLiteral("\u0001%1").arg(kind.id), kind.id}, &sqlError))
            return Fail(error, DescribeSqlError(sqlError));
    }
    QHash<int, int> places;
    for (const LeaveKind& kind : kinds) {
        // The place counts up per category in list order. Kinds A and B of category 2 and C of
        // category 3 get 0, 1 and 0.
        const int place = places[kind.category]++;
        // A nonzero id missing from the stored kinds is refused rather than inserted again.
        if (kind.id != 0 && !storedIds.contains(kind.id))
            return Fail(error, QStringLiteral("假别“%1”已在别处被删除").arg(kind.name));
        const bool ok =
            kind.id != 0
                ? RunSql(db,
                         QStringLiteral(
                             "UPDATE leave_kinds SET category = ?, name = ?, list_order = ? WHERE id = ?"),
                         {kind.category, kind.name, place, kind.id}, &sqlError)
                : RunSql(
                      db,
                      QStringLiteral("INSERT INTO leave_kinds (category, name, list_order) VALUES (?, ?, ?)"),
                      {kind.category, kind.name, place}, &sqlError);
        if (!ok)
            return Fail(error, DescribeSqlError(sqlError));
    }
    return true;
}

} // namespace

LeaveKinds DefaultLeaveKinds()
{
    LeaveKinds kinds;
    // The defaults all have id 0; CreateLeaveKindTable numbers their list_order per category in
    // this order.
    for (const char16_t* name : {u"年假", u"调休", u"婚假", u"产假", u"丧假"})
        kinds.append({0, RestCategory, QString::fromUtf16(name)});
    for (const char16_t* name : {u"事假", u"病假"})
        kinds.append({0, LeaveCategory, QString::fromUtf16(name)});
    return kinds;
}

bool CreateLeaveKindTable(QSqlDatabase db, QSqlError* error)
{
    const StoreEngine engine = EngineOf(db);
    if (!RunSql(db,
                QStringLiteral("CREATE TABLE leave_kinds (%1, category INTEGER NOT NULL, name %2 NOT NULL, "
                               "list_order INTEGER NOT NULL, UNIQUE (category, name))")
                    .arg(IdColumnSql(engine), TextColumnSql(engine)),
                {}, error))
        return false;
    // list_order starts at 0 in each category, the same numbering writeKinds uses.
    QHash<int, int> places;
    for (const LeaveKind& kind : DefaultLeaveKinds()) {
        if (!RunSql(db,
                    QStringLiteral("INSERT INTO leave_kinds (category, name, list_order) VALUES (?, ?, ?)"),
                    {kind.category, kind.name, places[kind.category]++}, error))
            return false;
    }
    return true;
}

bool ReadLeaveKinds(QSqlDatabase db, LeaveKinds* kinds, QString* error)
{
    kinds->clear();
    // A closed database, or one without half days, gives an empty list and success, not an error.
    if (!db.isOpen() || !KeepsHalfDays(db))
        return true;
    return readKinds(db, kinds, error);
}

bool WriteLeaveKinds(QSqlDatabase db, const LeaveKinds& expected, const LeaveKinds& kinds, bool* conflict,
                     QString* error)
{
    if (conflict)
        *conflict = false;
    // A copy is checked, so the trimmed names are what gets written while `kinds` stays as given.
    LeaveKinds checked = kinds;
    if (!checkKinds(&checked, error))
        return false;
    // This is checked before the transaction, so an older schema fails without reading anything.
    if (!KeepsHalfDays(db))
        return Fail(error, QStringLiteral("数据库版本较旧，不能保存假别"));
    return RunInTransaction(
        db,
        [&](QString* reason) {
            LeaveKinds stored;
            if (!readKinds(db, &stored, reason))
                return false;
            // Any change since the caller read `expected`, from another window or another
            // computer, fails with `conflict` set.
            if (stored != expected) {
                if (conflict)
                    *conflict = true;
                return Fail(reason, QStringLiteral("假别已在别处被修改"));
            }
            // Deletions run before the writes, so a removed kind's name is free for a kept or new
            // kind.
            return removeKinds(db, stored, checked, reason) && writeKinds(db, stored, checked, reason);
        },
        error);
}

} // namespace vantrel
