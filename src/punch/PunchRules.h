#pragma once

// The office's rules that turn one employee's punches into marked days (设置 → 考勤规则…): working
// hours, grace minutes, what counts as absent, overtime, and which legend category each outcome is
// recorded as. Working days come from the weekend setting and the holiday table. Widget-free.
//
// How a day is read:
// - The in/out flag of a punch is not trusted: the day's first punch is the arrival, its last the
//   departure. Repeated punches (the same second) count once; order does not matter.
// - A punch before `nightShiftEndsBy` (when set) belongs to the day before: the end of a night
//   shift. Each punch belongs to exactly one day.
// - Late: arrival after workStart + graceMinutes (to the second: with 09:00 and 5 minutes, 09:05:00
//   is on time and 09:05:01 late). Left early: departure before workEnd. An arrival at or after the
//   half-day boundary is late and misses the morning ("缺上午" in the note); a departure at or
//   before it leaves early and misses the afternoon ("缺下午").
// - One punch only: absent when `onePunchIsAbsent`; otherwise a punch before the half-day boundary
//   is taken as the arrival, a later one as the departure, and the day is marked by that punch
//   with "缺卡" in the note.
// - Overtime on a working day: the departure after overtimeFrom, counted from it, when it is at
//   least minimumOvertimeMinutes; it goes into the note ("加班 2小时30分"), the category stays the
//   day's outcome. A day off with punches is 休息日加班 (a weekend) or 节假日加班 (a holiday row of
//   kind 休息日) whatever the times; its time worked (first to last punch, the lunch break taken
//   out) goes into the note when it reaches the minimum.
// - A working day without a punch is absent; a day off without a punch gives no day.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>
#include <array>

namespace vantrel
{

class HolidayCalendar;

// What a day's punches say, before it is recorded as a legend category.
enum class PunchOutcome {
    OnTime,      // 正常
    Late,        // 迟到
    Absent,      // 缺勤
    RestDayWork, // 休息日加班
    HolidayWork, // 节假日加班
    LeftEarly,   // 早退
    MissingPunch // 缺卡 (one punch only, when that does not count as absent)
};
constexpr int PunchOutcomeCount = 7;

// The caption of an outcome as the rules window and the notes show it ("迟到").
QString PunchOutcomeText(PunchOutcome outcome);

// The legend statuses an outcome may be recorded as: 1..8, or 0 for none.
constexpr int NoPunchCategory = 0;
constexpr int MaxPunchCategory = 8;
constexpr int MaxGraceMinutes = 120;
constexpr int MaxOvertimeMinutes = 12 * 60;

struct PunchRules {
    QTime workStart{9, 0};
    QTime workEnd{18, 0};
    QTime lunchStart{12, 0};
    QTime lunchEnd{13, 0};
    int graceMinutes = 5;
    QTime halfDayBoundary{12, 0}; // 上午 ends and 下午 begins
    bool onePunchIsAbsent = false;
    QTime overtimeFrom{19, 0}; // on a working day, punches after it are overtime
    int minimumOvertimeMinutes = 30;
    QTime nightShiftEndsBy{4, 0}; // punches before it belong to the day before (a null time: never)
    // The legend status (1..8) each outcome is recorded as, indexed by PunchOutcome; 0 = no category
    // of its own (the day's category then follows the other outcomes and this one goes into the
    // remark).
    std::array<int, PunchOutcomeCount> categories{1, 8, 4, 6, 7, 0, 0};

    int categoryOf(PunchOutcome outcome) const { return categories[size_t(outcome)]; }
    bool operator==(const PunchRules& other) const = default;
};

// One day as the rules mark it.
struct DerivedDay {
    QDate day;
    // The first of what the punches say, in the order absent, late, left early, one punch only
    // (OnTime, RestDayWork or HolidayWork when there is nothing else).
    PunchOutcome outcome = PunchOutcome::OnTime;
    // The legend status to record: the category of the first outcome that has one (on a working
    // day with punches, 正常 when none has); 0: none.
    int status = 0;
    QString punchTimes; // "08:58 / 18:02"; a punch of the next morning as "次日03:30"
    QString note; // what has no category of its own, in Chinese ("早退 17:40，加班 1小时"), or empty
};

// The days from `first` to `last` of one employee whose punches (any order, duplicates allowed)
// are `punches`, marked by `rules` over `calendar`'s working days and days off, in date order.
// Punches that belong to no day of the range are left out.
QVector<DerivedDay> DeriveDays(QVector<QDateTime> punches, const QDate& first, const QDate& last,
                               const PunchRules& rules, const HolidayCalendar& calendar);

// `remark` (what the day's remark holds) with the day's punch times and note added after it:
// "外出；08:58 / 17:40（早退 17:40）". A remark that already holds them (the same punches imported
// again) is returned as it is.
QString PunchRemark(const QString& remark, const DerivedDay& day);

// Whether the rules make sense together (times in order, numbers in range); false with a Chinese
// `error` naming the first that does not.
bool CheckPunchRules(const PunchRules& rules, QString* error);

// The rules as stored in the book (a JSON text) and back; unknown or missing fields keep their
// defaults, a text that is no rules or holds a bad value gives false with a Chinese `error`.
QString PunchRulesText(const PunchRules& rules);
bool ParsePunchRules(const QString& text, PunchRules* rules, QString* error);

} // namespace vantrel
