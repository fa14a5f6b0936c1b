#pragma once

// What a day records: one category (and optionally a kind of leave) for the whole day, or one for
// the morning (上午) and another for the afternoon (下午). Counts are kept in halves: a whole day
// counts 2, each half 1 (shown as 1 and 0.5).

#include <QString>
#include <optional>

namespace vantrel
{

// One half of a day, or the whole day.
struct HalfMark {
    int status = 0; // 0..8 (0 none)
    int kind = 0;   // 0 none, else a leave kind's id
    bool operator==(const HalfMark&) const = default;
};

// Halves in a whole day.
inline constexpr int HalvesPerDay = 2;

struct DayMark {
    HalfMark morning;                  // the whole day's mark, or the morning's of a split day
    std::optional<HalfMark> afternoon; // set: a split day (上午/下午)

    bool split() const { return afternoon.has_value(); }
    // The halves of the day marked with `status` (1..8): 0, 1 or 2.
    int halvesOf(int status) const
    {
        if (status <= 0)
            return 0;
        if (!afternoon)
            return morning.status == status ? HalvesPerDay : 0;
        return (morning.status == status ? 1 : 0) + (afternoon->status == status ? 1 : 0);
    }
    // The halves of the day marked with the leave kind `kind` (a kind's id, not 0).
    int halvesOfKind(int kind) const
    {
        if (kind <= 0)
            return 0;
        if (!afternoon)
            return morning.kind == kind ? HalvesPerDay : 0;
        return (morning.kind == kind ? 1 : 0) + (afternoon->kind == kind ? 1 : 0);
    }
    bool operator==(const DayMark&) const = default;
};

// The halves of the day marked with any category (1..8): 0, 1 or 2.
inline int MarkedHalves(const DayMark& mark)
{
    const auto marked = [](const HalfMark& half) { return half.status > 0 ? 1 : 0; };
    if (!mark.afternoon)
        return marked(mark.morning) * HalvesPerDay;
    return marked(mark.morning) + marked(*mark.afternoon);
}

// A count kept in halves as the views show it: "1", "0.5", "1.5", "-0.5".
inline QString HalvesText(int halves)
{
    const QString whole = QString::number(halves / HalvesPerDay);
    if (halves % HalvesPerDay == 0)
        return whole;
    return (halves < 0 && halves > -HalvesPerDay ? QStringLiteral("-0") : whole) + QStringLiteral(".5");
}

} // namespace vantrel
