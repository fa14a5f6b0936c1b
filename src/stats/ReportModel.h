#pragma once

// What a statistics report shows: the day rows in display order, the records per legend
// category and the day count. Built from the records fetched for a period.

#include "app/GlobalState.h"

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

// How far above 8 a StatusCode's number may lie and still count (the number is read with
// StatusNumber from legend/Legend.h).
constexpr double StatusTolerance = 0.0000001;

// The legend category (1..8) a StatusCode counts for; 0 when it counts for none.
int CategoryOfStatus(const QString& statusCode);

// Adds each record to the counter of its category.
CategoryCounts TallyRecords(const QList<FetchedRecord>& records);

// Rows for a list of days (given newest first): one per day, oldest first, each with the
// status and remark of the first record of that day; the day count is the number of days.
ReportModel ModelForDays(const QStringList& dateKeysNewestFirst, const QList<FetchedRecord>& records);

// Rows for fetched records (fetched in descending date order): one per record, in reverse
// fetch order, each with the data of the first fetched record of its day; the day count is
// the number of records.
ReportModel ModelForRecords(const QList<FetchedRecord>& records);

} // namespace vantrel
