#pragma once

// What a statistics report shows: the day rows in display order, the records per legend
// category and the day count. Built from the records fetched for a period.

#include "app/ProductConstants.h"
#include "store/StoredValues.h"

#include <QList>
#include <QString>
#include <array>

namespace vantrel
{

struct ReportRow {
    QString dateKey;    // "2015/03/02"
    QString statusCode; // `myinfo` as stored; empty when the day has no record
    QString remark;     // `beizhu`; empty when the day has no record
};

// Counter n (1..8) of legend category n is counts[n - 1].
using CategoryCounts = std::array<int, LegendCount>;

struct ReportModel {
    QList<ReportRow> rows;
    CategoryCounts counts{};
    int dayCount = 0;
};

// One record of `who` as fetched: (mydate, myinfo, beizhu).
using FetchedRecord = ReportRow;

// Adds each row to the counter of the category its status names (CategoryOfStatus). The models
// below tally their listed rows, so the totals always count what the list shows.
CategoryCounts TallyRecords(const QList<ReportRow>& rows);

// Rows for a list of days (given newest first): one per day, oldest first, each with the
// status and remark of the first record of that day; the day count is the number of days.
ReportModel ModelForDays(const QStringList& dateKeysNewestFirst, const QList<FetchedRecord>& records);

// Rows for fetched records (fetched in descending date order): one per stored day, in reverse
// fetch order, each with the data of the first fetched record of its day; the day count is
// the number of rows.
ReportModel ModelForRecords(const QList<FetchedRecord>& records);

} // namespace vantrel
