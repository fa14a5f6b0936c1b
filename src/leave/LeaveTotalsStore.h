#pragma once

// The leave balances' totals kept in the store (widget-free; bound values): for each employee name
// and year of `who`, the halves of each leave kind and the 调休 bank's credits (overtime on days
// off), month by month, so that a balance reads a few rows per year instead of every record since
// the first.
//
// The versions (LeaveTotalsSchema.h) say when kept counts are stale: a kept row holds the version
// its reader read before reading the records and a fingerprint of the year's days off it counted
// the credits on; when either differs from today's, the row is made anew. What the counts hold does
// not depend on the leave rules, the kinds or the employees' dates: those are applied when the
// balances are reckoned.
//
// A reader that cannot store what it made (a read-only file, a busy or failing write) still gives
// the balances; it only makes them again next time.

#include "leave/LeaveTotalsSchema.h"

#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

namespace vantrel
{

class HolidayCalendar;

// Halves counted in one month of a year: of a leave kind, or (kind 0) the bank's credits.
struct KindHalves {
    int month = 0; // 1..12
    int kind = 0;
    int halves = 0;
    bool operator==(const KindHalves&) const = default;
};
// A name's counts of one year, by month and kind.
using YearTotals = QVector<KindHalves>;
// A name's counts of every year recorded.
using NameTotals = QMap<int, YearTotals>;

// The counts of each of `names` (distinct) for every year up to `lastYear`, in the order of
// `names`: kept rows that are still valid are read, the others counted from `who` (the credits on
// the days `calendar` has off) and kept for the next reader. False only when the records cannot be
// read.
bool ReadLeaveTotals(QSqlDatabase db, const QStringList& names, int lastYear, const HolidayCalendar& calendar,
                     QVector<NameTotals>* totals, QString* error);

// The text a year's counts are kept as ("3:12:4 3:0:2": month, kind, halves), and back; a text
// that cannot be read gives false.
QString LeaveTotalsText(const YearTotals& totals);
bool ReadLeaveTotalsText(const QString& text, YearTotals* totals);

} // namespace vantrel
