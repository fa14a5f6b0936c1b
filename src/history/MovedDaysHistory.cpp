/*
 * Records in the history how a move of days between employee names changed each day. readBefore
 * takes a snapshot of every stored day of the names involved, as text by key, and decides whether
 * history is kept at all. writeAfter, called after the move in the same transaction, takes a
 * second snapshot and writes one row per key whose text differs. readBefore must run first, since
 * it sets the names and the keep flag that writeAfter relies on.
 */
#include "history/MovedDaysHistory.h"

#include "history/DayHistory.h"
#include "history/HistoryStore.h"
#include "store/DateText.h"
#include "store/DayStore.h"
#include "store/SqlSupport.h"

#include <QSqlQuery>
#include <algorithm>

namespace vantrel
{

bool MovedDaysHistory::readBefore(QSqlDatabase db, const QStringList& employees, QSqlError* error)
{
    m_employees = employees;
    m_employees.removeDuplicates();
    m_before.clear();
    // Nothing is read or written when the book keeps no history or no names are given; both
    // methods then return true.
    m_keeps = KeepsHistory(db) && !m_employees.isEmpty();
    return !m_keeps || readDays(db, &m_before, error);
}

bool MovedDaysHistory::writeAfter(QSqlDatabase db, const QString& kind, QSqlError* error)
{
    if (!m_keeps)
        return true;
    DayTexts after;
    if (!readDays(db, &after, error))
        return false;
    // The keys of both snapshots are sorted and made unique. A day present on only one side is
    // compared with an empty text, and the rows go out in key order.
    QStringList keys = m_before.keys() + after.keys();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QVector<HistoryChange> rows;
    for (const QString& key : std::as_const(keys)) {
        const QString before = m_before.value(key);
        const QString now = after.value(key);
        if (before != now)
            rows.append({kind, DayTable, key, key.section(u'|', 0, -2), before, now});
    }
    return WriteHistory(db, rows, error);
}

bool MovedDaysHistory::readDays(QSqlDatabase db, DayTexts* days, QSqlError* error) const
{
    days->clear();
    const bool halves = KeepsHalfDays(db);
    // One placeholder per name, plus the half-day columns only when the book keeps them;
    // ReadHalves reads those from index 4.
    const QString sql =
        QStringLiteral("SELECT myname, mydate, myinfo, beizhu%1 FROM who WHERE myname IN (%2)")
            .arg(halves ? HalfColumns : QString(),
                 QStringList(m_employees.size(), QStringLiteral("?")).join(u','));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!RunSql(query, sql, QVariantList(m_employees.cbegin(), m_employees.cend()), error))
        return false;
    while (query.next()) {
        // A record whose day cannot be read has no key in the history.
        const QDate day = DateOfText(query.value(1).toString());
        if (!day.isValid())
            continue;
        DayState state;
        state.mark.morning.status = CategoryOfStatus(query.value(2).toString());
        if (halves)
            ReadHalves(query, 4, &state.mark.morning.kind, &state.mark.afternoon);
        state.remark = query.value(3).toString();
        days->insert(DayHistoryKey(query.value(0).toString(), day), DayStateText(state));
    }
    // Checked after the loop, because a failure while stepping through the results ends next()
    // early without making RunSql fail.
    if (query.lastError().isValid()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

} // namespace vantrel
