/*
 * Turns fetched attendance records into report rows and tallies them. Both builders index each
 * day's first record, emit one row per day, oldest first, and then tally exactly the rows they
 * listed, so the totals match the list.
 */
#include "stats/ReportModel.h"

#include "store/StoredValues.h"

#include <QHash>

namespace vantrel
{
namespace
{

// Index of the first record of each day.
QHash<QString, int> firstRecordOfDay(const QList<FetchedRecord>& records)
{
    QHash<QString, int> first;
    first.reserve(records.size());
    // For a day stored more than once, the earliest index wins.
    for (int i = 0; i < records.size(); ++i)
        if (!first.contains(records[i].dateKey))
            first.insert(records[i].dateKey, i);
    return first;
}

ReportRow rowOfDay(const QString& dateKey, const QList<FetchedRecord>& records,
                   const QHash<QString, int>& first)
{
    const auto found = first.constFind(dateKey);
    // A day with no record gets an empty status and remark, kind 0 and no afternoon.
    if (found == first.constEnd())
        return {dateKey, {}, {}};
    const FetchedRecord& record = records[*found];
    return {dateKey, record.statusCode, record.remark, record.kind, record.afternoon};
}

} // namespace

CategoryCounts TallyRecords(const QList<ReportRow>& rows)
{
    ReportModel model;
    TallyInto(rows, &model);
    return model.counts;
}

void TallyInto(const QList<ReportRow>& rows, ReportModel* model)
{
    model->counts = {};
    model->halfDays = {};
    model->kindHalves.clear();
    // A whole day adds 1 to its category in `counts` and 2 to its kind. Each half of a split day
    // adds 1 to `halfDays` and 1 to its kind. A status outside 1..LegendCount is not counted, but
    // its kind still is. Example: morning status 3 kind 5, afternoon status 3 kind 0 gives
    // halfDays[2] = 2 and kindHalves[5] = 1, so halvesOf(3) = 2.
    const auto countHalf = [model](const HalfMark& half, int halves) {
        if (half.status > 0 && half.status <= LegendCount) {
            CategoryCounts& counts = halves == HalvesPerDay ? model->counts : model->halfDays;
            ++counts[std::size_t(half.status - 1)];
        }
        if (half.kind > 0)
            model->kindHalves[half.kind] += halves;
    };
    for (const ReportRow& row : rows) {
        const DayMark mark = row.mark();
        if (!mark.afternoon) {
            countHalf(mark.morning, HalvesPerDay);
        } else {
            countHalf(mark.morning, 1);
            countHalf(*mark.afternoon, 1);
        }
    }
}

ReportModel ModelForDays(const QStringList& dateKeysNewestFirst, const QList<FetchedRecord>& records)
{
    ReportModel model;
    const QHash<QString, int> first = firstRecordOfDay(records);
    model.rows.reserve(dateKeysNewestFirst.size());
    // Walking the newest-first list backwards yields the rows oldest first.
    for (auto day = dateKeysNewestFirst.crbegin(); day != dateKeysNewestFirst.crend(); ++day)
        model.rows.append(rowOfDay(*day, records, first));
    TallyInto(model.rows, &model);
    model.dayCount = int(dateKeysNewestFirst.size());
    return model;
}

ReportModel ModelForRecords(const QList<FetchedRecord>& records)
{
    ReportModel model;
    const QHash<QString, int> first = firstRecordOfDay(records);
    model.rows.reserve(first.size());
    // A day stored twice (possible in older files) is listed and counted once.
    for (int i = int(records.size()) - 1; i >= 0; --i) {
        // Walking backwards from the last fetched record gives oldest first for a descending
        // fetch. A record is kept only when it is its day's first index, so each day appears once,
        // carrying the data of its first fetched record.
        if (first.value(records[i].dateKey) == i)
            model.rows.append(rowOfDay(records[i].dateKey, records, first));
    }
    TallyInto(model.rows, &model);
    // Unlike ModelForDays, the count here is the number of distinct stored days listed.
    model.dayCount = int(model.rows.size());
    return model;
}

} // namespace vantrel
