#include "store/PunchStoreDays.h"

#include "store/DateText.h"
#include "store/RecordSet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <optional>

namespace vantrel
{
namespace
{

// What a swap does to the record, by whether the day has one before and after.
enum SwapKind { Update = 0, Remove = 1, Insert = 2, KindCount = 3 };

// The day's record holds the values bound last: its two texts (a missing text counts as an empty
// one), its kind and its afternoon (a missing kind counts as 0).
const QString HoldsTexts = QStringLiteral(
    "COALESCE(myinfo, '') = COALESCE(?, '') AND COALESCE(beizhu, '') = COALESCE(?, '') AND "
    "COALESCE(kind, 0) = ? AND COALESCE(pm_info, '') = COALESCE(?, '') AND COALESCE(pm_kind, 0) = ?");

const QString& swapSql(SwapKind kind)
{
    static const std::array<QString, KindCount> statements = {
        QStringLiteral(
            "UPDATE who SET myinfo = ?, beizhu = ?, mytime = ?, kind = ?, pm_info = ?, pm_kind = ? "
            "WHERE myname = ? AND mydate = ? AND ") +
            HoldsTexts,
        QStringLiteral("DELETE FROM who WHERE myname = ? AND mydate = ? AND ") + HoldsTexts,
        QStringLiteral("INSERT INTO who (myname, mydate, myinfo, beizhu, mytime, kind, pm_info, pm_kind) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (myname, mydate) DO NOTHING"),
    };
    return statements.at(std::size_t(kind));
}

QVariant remarkValue(const QString& remark)
{
    if (remark.isEmpty())
        return QVariant(QMetaType(QMetaType::QString)); // NULL
    return remark;
}

const QVariant NullInteger = QVariant(QMetaType(QMetaType::Int));

QVariant kindValue(int kind)
{
    return kind > 0 ? QVariant(kind) : NullInteger;
}

QVariant afternoonStatus(const DayRecord& record)
{
    if (!record.afternoon)
        return QVariant(QMetaType(QMetaType::QString)); // NULL
    return QString::number(record.afternoon->status);
}

// The kind, the afternoon's category and its kind a record is written with.
void bindHalves(QSqlQuery& query, int* at, const DayRecord& record)
{
    query.bindValue((*at)++, kindValue(record.kind));
    query.bindValue((*at)++, afternoonStatus(record));
    query.bindValue((*at)++, kindValue(record.afternoon ? record.afternoon->kind : 0));
}

// The same as compared with what a record holds (a missing kind as 0).
void bindHeldHalves(QSqlQuery& query, int* at, const DayRecord& record)
{
    query.bindValue((*at)++, record.kind);
    query.bindValue((*at)++, afternoonStatus(record));
    query.bindValue((*at)++, record.afternoon ? record.afternoon->kind : 0);
}

QString dayTime(const QDate& day)
{
    return StoredDateTimeText(QDateTime(day, QTime(0, 0)));
}

// Binds the swap's values in the order its kind's statement takes them.
void bindSwap(QSqlQuery& query, SwapKind kind, const DaySwap& swap)
{
    const QString key = DateKeyOf(swap.day);
    int at = 0;
    if (kind == Update) {
        query.bindValue(at++, swap.to.statusText);
        query.bindValue(at++, remarkValue(swap.to.remark));
        query.bindValue(at++, dayTime(swap.day));
        bindHalves(query, &at, swap.to);
    }
    query.bindValue(at++, swap.employee);
    query.bindValue(at++, key);
    if (kind == Insert) {
        query.bindValue(at++, swap.to.statusText);
        query.bindValue(at++, remarkValue(swap.to.remark));
        query.bindValue(at++, dayTime(swap.day));
        bindHalves(query, &at, swap.to);
        return;
    }
    query.bindValue(at++, swap.from.statusText);
    query.bindValue(at++, swap.from.remark);
    bindHeldHalves(query, &at, swap.from);
}

} // namespace

QVector<DaySwap> ReversedSwaps(const QVector<DaySwap>& swaps)
{
    QVector<DaySwap> reversed;
    reversed.reserve(swaps.size());
    for (const DaySwap& swap : swaps)
        reversed.append({swap.employee, swap.day, swap.to, swap.from});
    return reversed;
}

bool SwapHeldDays(QSqlDatabase db, const QVector<DaySwap>& swaps, QVector<bool>* swapped,
                  StoreFailure* failure)
{
    swapped->fill(false, swaps.size());
    std::array<std::optional<QSqlQuery>, KindCount> statements;
    for (qsizetype n = 0; n < swaps.size(); ++n) {
        const DaySwap& swap = swaps.at(n);
        if (!swap.from.stored && !swap.to.stored)
            continue;
        const SwapKind kind = !swap.from.stored ? Insert : swap.to.stored ? Update : Remove;
        std::optional<QSqlQuery>& statement = statements.at(std::size_t(kind));
        if (!statement) {
            statement.emplace(db);
            if (!statement->prepare(swapSql(kind)))
                return Failed(failure, statement->lastError());
        }
        bindSwap(*statement, kind, swap);
        if (!statement->exec())
            return Failed(failure, statement->lastError());
        (*swapped)[n] = statement->numRowsAffected() > 0;
    }
    return true;
}

} // namespace vantrel
