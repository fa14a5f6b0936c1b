#pragma once

// The days a punch import marked, put back by its undo and marked again by its redo: each day only
// where it still holds what the other step left, so that a day changed since (by hand, on another
// PC) keeps that change. Widget-free.

#include "store/DayMark.h"
#include "store/StoreError.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace vantrel
{

// A day's record in table `who` as its texts, its kind and its afternoon, or no record.
struct DayRecord {
    bool stored = false;
    QString statusText;                // `myinfo`
    QString remark;                    // `beizhu`; empty for none
    int kind = 0;                      // `kind`; 0 for none
    std::optional<HalfMark> afternoon; // `pm_info` and `pm_kind`; none for a whole day

    bool operator==(const DayRecord& other) const = default;
};

// One employee's day to be put from `from` to `to`.
struct DaySwap {
    QString employee;
    QDate day;
    DayRecord from;
    DayRecord to;
};

// The same days put the other way (from `to` back to `from`).
QVector<DaySwap> ReversedSwaps(const QVector<DaySwap>& swaps);

// Inside the caller's transaction: each day that holds exactly `from` (its category text, its
// remark, a missing remark as an empty one, its kind and its afternoon) gets `to`, its record removed when
// `to` is no record; every other day is left as it is. `swapped` tells for each swap whether it was made.
// Each day is checked and written in one statement, so a change stored meanwhile on a server is never
// overwritten.
bool SwapHeldDays(QSqlDatabase db, const QVector<DaySwap>& swaps, QVector<bool>* swapped,
                  StoreFailure* failure);

} // namespace vantrel
