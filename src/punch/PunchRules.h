#pragma once

// The office's rules that turn one employee's punches into marked days (设置 → 考勤规则…): working
// hours, grace minutes, what counts as absent, overtime, and which legend category each outcome is
// recorded as. Working days come from the weekend setting and the holiday table. Widget-free.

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

struct PunchRules {
    QTime workStart{9, 0};
    QTime workEnd{18, 0};
    QTime lunchStart{12, 0};
    QTime lunchEnd{13, 0};
    int graceMinutes = 5;
    QTime halfDayBoundary{12, 0}; // 上午 ends and 下午 begins
    bool onePunchIsAbsent = false;
    QTime overtimeFrom{19, 0};      // on a working day, punches after it are overtime
    int minimumOvertimeMinutes = 30;
    QTime nightShiftEndsBy{4, 0};   // punches before it belong to the day before (a null time: never)
    // The legend status (1..8) each outcome is recorded as; 0 = no category of its own (the day's
    // category then follows the other outcomes and this one goes into the remark).
    std::array<int, PunchOutcomeCount> categories{1, 8, 4, 6, 7, 0, 0};

    bool operator==(const PunchRules& other) const = default;
};

// One day as the rules mark it.
struct DerivedDay {
    QDate day;
    PunchOutcome outcome = PunchOutcome::OnTime;
    int status = 0;         // the legend status to record (0: none)
    QString punchTimes;     // "08:58 / 18:02"
    QString note;           // what has no category of its own, in Chinese ("早退 17:40"), or empty
};

// The days from `first` to `last` of one employee whose punches (any order, duplicates allowed)
// are `punches`, marked by `rules` over `calendar`'s working days and days off. A working day
// without a punch is absent; a day off without a punch gives no day.
QVector<DerivedDay> DeriveDays(QVector<QDateTime> punches, const QDate& first, const QDate& last,
                               const PunchRules& rules, const HolidayCalendar& calendar);

// The rules as stored in the book (a JSON text) and back; unknown or missing fields keep their
// defaults, a text that is no rules gives false with a Chinese `error`.
QString PunchRulesText(const PunchRules& rules);
bool ParsePunchRules(const QString& text, PunchRules* rules, QString* error);

} // namespace vantrel
