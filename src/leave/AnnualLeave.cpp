/*
 * Works out annual leave by cutting the employed part of a year into spans of equal full-year
 * days, weighting each span's days by its tier and dividing by 365. AnnualEntitlementOf clips the
 * year to hiring and leaving, takes the spans from statutoryParts (or one span of the fixed days)
 * and writes each step as a Chinese explanation line through partLine and proportionLine.
 * WorkAnniversary and YearsWorkedOn supply the days on which the tier changes.
 */
#include "leave/AnnualLeave.h"

#include <QStringList>
#include <QVector>
#include <algorithm>

namespace vantrel
{
namespace
{

// The years of work at which the full-year days change, and the days from each.
struct Tier {
    int years;
    int days;
};
// Must stay in ascending years: StatutoryAnnualDays keeps the last tier reached.
constexpr Tier Tiers[] = {{1, 5}, {10, 10}, {20, 15}};

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString DayFormat = QStringLiteral("M月d日");

// A part of the year with the same full-year days.
struct YearPart {
    QDate first;
    QDate last;
    int years = 0;    // years worked in the part (statutory days only)
    int fullDays = 0; // the full-year days of the part
    int days() const { return int(first.daysTo(last)) + 1; }
};

QVector<YearPart> statutoryParts(const QDate& started, const QDate& first, const QDate& last)
{
    QVector<YearPart> parts;
    QDate from = first;
    // Each pass ends its part on the day before the first tier anniversary after `from`, so the
    // next part starts on that anniversary; e.g. work from 2005-03-01 in 2015 gives 1 Jan–28 Feb
    // at 9 years and 5 days, then 1 Mar–31 Dec at 10 years and 10 days.
    while (from <= last) {
        const int years = YearsWorkedOn(started, from);
        QDate to = last;
        for (const Tier& tier : Tiers) {
            const QDate change = WorkAnniversary(started, tier.years);
            // An anniversary on `from` itself is no cut, because `years` already counts it.
            if (change > from && change <= to)
                to = change.addDays(-1);
        }
        parts.append({from, to, years, StatutoryAnnualDays(years)});
        from = to.addDays(1);
    }
    return parts;
}

QString partLine(const YearPart& part, bool fixed)
{
    const QString range = QStringLiteral("%1至%2 %3 天")
                              .arg(part.first.toString(DayFormat), part.last.toString(DayFormat))
                              .arg(part.days());
    if (fixed)
        return QStringLiteral("%1：按单位规定全年 %2 天").arg(range).arg(part.fullDays);
    if (part.years < 1)
        return QStringLiteral("%1：累计工作不满 1 年，全年 0 天").arg(range);
    return QStringLiteral("%1：累计工作满 %2 年，全年 %3 天").arg(range).arg(part.years).arg(part.fullDays);
}

// "(59×5 + 306×10) ÷ 365 = 9.19"
QString proportionLine(const QVector<YearPart>& parts, int numerator, int days)
{
    QStringList terms;
    for (const YearPart& part : parts)
        terms.append(QStringLiteral("%1×%2").arg(part.days()).arg(part.fullDays));
    const QString sum =
        terms.size() > 1 ? QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" + "))) : terms.first();
    return QStringLiteral("折算：%1 ÷ %2 = %3 天，不足 1 天的部分不计，为 %4 天")
        .arg(sum)
        .arg(StatuteYearDays)
        .arg(QString::number(double(numerator) / StatuteYearDays, 'f', 2))
        .arg(days);
}

} // namespace

int StatutoryAnnualDays(int years)
{
    int days = 0;
    for (const Tier& tier : Tiers) {
        if (years >= tier.years)
            days = tier.days;
    }
    return days;
}

QDate WorkAnniversary(const QDate& started, int years)
{
    // A start on 29 February has no such day in a common year; e.g. 2000-02-29 plus 1 year gives
    // 2001-03-01.
    const QDate same(started.year() + years, started.month(), started.day());
    return same.isValid() ? same : QDate(started.year() + years, 3, 1);
}

int YearsWorkedOn(const QDate& started, const QDate& day)
{
    if (!started.isValid() || day < started)
        return 0;
    // Starts from the difference of the calendar years and takes one back while that anniversary
    // is still to come; e.g. a start on 2005-06-10 and the day 2015-03-01 give 10, the anniversary
    // 2015-06-10 is later, so 9.
    int years = day.year() - started.year();
    while (years > 0 && WorkAnniversary(started, years) > day)
        --years;
    return years;
}

AnnualEntitlement AnnualEntitlementOf(const LeaveDates& dates, int year, std::optional<int> fixedDays)
{
    AnnualEntitlement result;
    const QDate yearFirst(year, 1, 1);
    const QDate yearLast(year, 12, 31);
    const QDate first = dates.hired.isValid() ? std::max(yearFirst, dates.hired) : yearFirst;
    const QDate last = dates.left.isValid() ? std::min(yearLast, dates.left) : yearLast;
    QStringList lines;
    // Left before the year or hired after it: known, not employed, 0 days.
    if (first > last) {
        result.known = true;
        result.explanation = QStringLiteral("本年不在职，无年假");
        return result;
    }
    result.employed = true;
    if (dates.hired.isValid() && dates.hired > yearFirst)
        lines.append(QStringLiteral("入职日期 %1，本年在本单位自 %2 起")
                         .arg(dates.hired.toString(DateFormat), first.toString(DayFormat)));
    if (dates.left.isValid() && dates.left < yearLast)
        lines.append(QStringLiteral("离职日期 %1，本年在本单位至 %2 止")
                         .arg(dates.left.toString(DateFormat), last.toString(DayFormat)));
    QVector<YearPart> parts;
    if (fixedDays) {
        // Fixed days do not need 参加工作日期; `years` stays 0, which partLine reads only when the days
        // are not fixed.
        parts.append({first, last, 0, *fixedDays});
    } else if (!dates.startedWork.isValid()) {
        lines.append(QStringLiteral("未填写参加工作日期，年假天数未知"));
        result.explanation = lines.join(QLatin1Char('\n'));
        // Returned with known false and days 0, which must not be read as no leave.
        return result;
    } else {
        lines.append(QStringLiteral("参加工作日期 %1").arg(dates.startedWork.toString(DateFormat)));
        parts = statutoryParts(dates.startedWork, first, last);
    }
    int numerator = 0;
    int highest = 0;
    for (const YearPart& part : parts) {
        lines.append(partLine(part, bool(fixedDays)));
        numerator += part.days() * part.fullDays;
        highest = std::max(highest, part.fullDays);
    }
    result.known = true;
    // The integer division drops the fraction once, over all parts; e.g. 59×5 + 306×10 = 3355, and
    // 3355 ÷ 365 gives 9. The min keeps a leap year's 366 days from giving more than the highest
    // full-year days.
    result.days = std::min(numerator / StatuteYearDays, highest);
    // A whole year in one tier needs no proportion line, and neither does a year whose parts all
    // give 0 days.
    const bool wholeYear = parts.size() == 1 && first == yearFirst && last == yearLast;
    if (!wholeYear && highest > 0)
        lines.append(proportionLine(parts, numerator, result.days));
    lines.append(QStringLiteral("本年年假 %1 天").arg(result.days));
    result.explanation = lines.join(QLatin1Char('\n'));
    return result;
}

} // namespace vantrel
