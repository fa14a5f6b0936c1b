#pragma once

// What a statistics report shows: the day rows in display order, the records per legend
// category and the day count. Built from the records fetched for a period.

#include "app/ProductConstants.h"
#include "store/DayMark.h"
#include "store/StoredValues.h"

#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

namespace vantrel
{

struct ReportRow {
    ReportRow() = default;
    ReportRow(QString dateKey, QString statusCode, QString remark, int kind = 0,
              std::optional<HalfMark> afternoon = std::nullopt)
        : dateKey(std::move(dateKey)), statusCode(std::move(statusCode)), remark(std::move(remark)),
          kind(kind), afternoon(afternoon)
    {
    }

    QString dateKey;    // "2015/03/02"
    QString statusCode; // `myinfo` as stored (a split day's morning); empty when the day has no record
    QString remark;     // `beizhu`; empty when the day has no record
    int kind = 0;       // the day's (or morning's) leave kind; 0 none
    std::optional<HalfMark> afternoon; // set for a split day

    DayMark mark() const { return {{CategoryOfStatus(statusCode), kind}, afternoon}; }
};

// Counter n (1..8) of legend category n is counts[n - 1].
using CategoryCounts = std::array<int, LegendCount>;

struct ReportModel {
    QList<ReportRow> rows;
    CategoryCounts counts{};   // whole days per category
    CategoryCounts halfDays{}; // half days per category (split days' halves), each counting 0.5
    QMap<int, int> kindHalves; // halves of days per leave kind (a kind's id)
    int dayCount = 0;

    // The halves of days of category n (1..8): whole days count 2, half days 1.
    int halvesOf(int n) const { return 2 * counts[std::size_t(n - 1)] + halfDays[std::size_t(n - 1)]; }
};

// One record of `who` as fetched: (mydate, myinfo, beizhu).
using FetchedRecord = ReportRow;

// Adds each row to the counter of the category its status names (CategoryOfStatus). The models
// below tally their listed rows, so the totals always count what the list shows.
CategoryCounts TallyRecords(const QList<ReportRow>& rows);
// Tallies the rows into the model's counts: whole days, half days and halves per kind.
void TallyInto(const QList<ReportRow>& rows, ReportModel* model);

// Rows for a list of days (given newest first): one per day, oldest first, each with the
// status and remark of the first record of that day; the day count is the number of days.
ReportModel ModelForDays(const QStringList& dateKeysNewestFirst, const QList<FetchedRecord>& records);

// Rows for fetched records (fetched in descending date order): one per stored day, in reverse
// fetch order, each with the data of the first fetched record of its day; the day count is
// the number of rows.
ReportModel ModelForRecords(const QList<FetchedRecord>& records);

} // namespace vantrel
