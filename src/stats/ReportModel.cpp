#include "stats/ReportModel.h"

#include <QHash>
#include <cmath>

namespace vantrel
{
namespace
{

// The upper bound is compared with this tolerance, so "8" counts and "8.5" does not.
constexpr double StatusTolerance = 0.0000001;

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

double StatusNumber(const QString& statusCode)
{
    // The leading numeric part: optional spaces, a sign, digits and one decimal point.
    const QStringView text = QStringView(statusCode).trimmed();
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
        return text[0].unicode() - u'0'; // the usual stored code
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    bool digits = false;
    bool point = false;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    return digits ? text.left(end).toDouble() : 0;
}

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
