#include "stats/ReportModel.h"

#include "legend/Legend.h"

#include <QHash>
#include <cmath>

namespace vantrel
{
namespace
{

// The upper bound is compared with this tolerance, so "8" counts and "8.5" does not.

// Index of the first record of each day.
QHash<QString, int> firstRecordOfDay(const QList<FetchedRecord>& records)
{
    QHash<QString, int> first;
    first.reserve(records.size());
    for (int i = 0; i < records.size(); ++i)
        if (!first.contains(records[i].dateKey))
            first.insert(records[i].dateKey, i);
    return first;
}

ReportRow rowOfDay(const QString& dateKey, const QList<FetchedRecord>& records,
                   const QHash<QString, int>& first)
{
    const auto found = first.constFind(dateKey);
    if (found == first.constEnd())
        return {dateKey, {}, {}};
    const FetchedRecord& record = records[*found];
    return {dateKey, record.statusCode, record.remark};
}

} // namespace

int CategoryOfStatus(const QString& statusCode)
{
    const double v = StatusNumber(statusCode);
    if (v >= 1 && v - LegendCount <= StatusTolerance)
        return int(std::trunc(v));
    return 0;
}

CategoryCounts TallyRecords(const QList<FetchedRecord>& records)
{
    CategoryCounts counts{};
    for (const FetchedRecord& record : records) {
        const int category = CategoryOfStatus(record.statusCode);
        if (category > 0)
            ++counts[std::size_t(category - 1)];
    }
    return counts;
}

ReportModel ModelForDays(const QStringList& dateKeysNewestFirst, const QList<FetchedRecord>& records)
{
    ReportModel model;
    model.counts = TallyRecords(records);
    const QHash<QString, int> first = firstRecordOfDay(records);
    model.rows.reserve(dateKeysNewestFirst.size());
    for (auto day = dateKeysNewestFirst.crbegin(); day != dateKeysNewestFirst.crend(); ++day)
        model.rows.append(rowOfDay(*day, records, first));
    model.dayCount = int(dateKeysNewestFirst.size());
    return model;
}

ReportModel ModelForRecords(const QList<FetchedRecord>& records)
{
    ReportModel model;
    model.counts = TallyRecords(records);
    const QHash<QString, int> first = firstRecordOfDay(records);
    model.rows.reserve(records.size());
    for (auto record = records.crbegin(); record != records.crend(); ++record)
        model.rows.append(rowOfDay(record->dateKey, records, first));
    model.dayCount = int(records.size());
    return model;
}

} // namespace vantrel
