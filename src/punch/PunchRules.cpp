/*
 * Turns punch times into one derived day per date of a range. DeriveDays sorts and dedupes the
 * punches, gives each a day, and reads each day according to whether it is a workday. The readers
 * collect findings, each an outcome with its note, plus notes that always go in. markDay makes the
 * first finding with a category the day's status and puts the other findings' notes before the
 * general ones. PunchRemark appends the times and note to an existing remark, only once.
 */
#include "punch/PunchRules.h"

#include "holidays/HolidayCalendar.h"

#include <QStringList>
#include <algorithm>

namespace vantrel
{
namespace
{

constexpr int SecondsPerMinute = 60;
constexpr int MinutesPerHour = 60;
const QString TimeFormat = QStringLiteral("HH:mm");
const QString NoteSeparator = QStringLiteral("，");
const QString TimesSeparator = QStringLiteral(" / ");
const QString RemarkSeparator = QStringLiteral("；");

// One thing a day's punches say, with what the note says of it when it has no category.
struct Finding {
    PunchOutcome outcome;
    QString note;
};

// What a day's punches say: the findings in order, and notes that go in whatever is recorded.
struct Reading {
    QVector<Finding> findings;
    QStringList notes;
};

QDate dayOfPunch(const QDateTime& when, const PunchRules& rules)
{
    // With nightShiftEndsBy at 06:00, a punch at 03:30 belongs to the day before; an invalid time
    // turns this off.
    if (rules.nightShiftEndsBy.isValid() && when.time() < rules.nightShiftEndsBy)
        return when.date().addDays(-1);
    return when.date();
}

QDateTime at(const QDate& day, const QTime& time)
{
    return QDateTime(day, time);
}

qint64 minutesBetween(const QDateTime& from, const QDateTime& to)
{
    // Whole minutes, truncated toward zero: 90 seconds counts as 1.
    return from.secsTo(to) / SecondsPerMinute;
}

// "08:58", or "次日03:30" for a punch after the day's midnight.
QString timeText(const QDate& day, const QDateTime& when)
{
    const QString time = when.time().toString(TimeFormat);
    // The day passed in is the punch's assigned day, so a night punch moved back a day shows with
    // the next-day prefix.
    return when.date() == day ? time : QStringLiteral("次日") + time;
}

// The day's punch times, each minute once.
QString punchTimesText(const QDate& day, const QVector<QDateTime>& punches)
{
    QStringList times;
    for (const QDateTime& when : punches) {
        const QString text = timeText(day, when);
        // The punches are sorted, so comparing with the last text drops punches that fall in the
        // same minute.
        if (times.isEmpty() || times.last() != text)
            times.append(text);
    }
    return times.join(TimesSeparator);
}

// "2小时30分", "3小时", "45分".
QString durationText(qint64 minutes)
{
    // 150 minutes gives 2小时30分, 180 gives 3小时 with no minutes, 45 gives 45分, and 0 gives 0分.
    const qint64 hours = minutes / MinutesPerHour;
    const qint64 rest = minutes % MinutesPerHour;
    QString text;
    if (hours > 0)
        text += QStringLiteral("%1小时").arg(hours);
    if (rest > 0 || hours == 0)
        text += QStringLiteral("%1分").arg(rest);
    return text;
}

void noteOvertime(qint64 minutes, const PunchRules& rules, Reading* reading)
{
    // Overtime must be positive and reach the rule's minimum; even a minimum of 0 needs at least
    // one minute.
    if (minutes > 0 && minutes >= rules.minimumOvertimeMinutes)
        reading->notes.append(QStringLiteral("加班 ") + durationText(minutes));
}

void readArrival(const QDate& day, const QDateTime& arrival, const PunchRules& rules, Reading* reading)
{
    const QString note = QStringLiteral("迟到 ") + timeText(day, arrival);
    // An arrival at or after the half-day boundary is late and also misses the morning. Otherwise
    // it is late only after start plus the grace minutes: with start 09:00 and 5 grace minutes,
    // 09:05:00 is on time and 09:05:30 is late.
    if (arrival >= at(day, rules.halfDayBoundary)) {
        reading->findings.append({PunchOutcome::Late, note});
        reading->notes.append(QStringLiteral("缺上午"));
    } else if (arrival > at(day, rules.workStart).addSecs(qint64(rules.graceMinutes) * SecondsPerMinute)) {
        reading->findings.append({PunchOutcome::Late, note});
    }
}

void readDeparture(const QDate& day, const QDateTime& departure, const PunchRules& rules, Reading* reading)
{
    const QString note = QStringLiteral("早退 ") + timeText(day, departure);
    // A departure at or before the half-day boundary leaves early and misses the afternoon;
    // otherwise it is early only before workEnd.
    if (departure <= at(day, rules.halfDayBoundary)) {
        reading->findings.append({PunchOutcome::LeftEarly, note});
        reading->notes.append(QStringLiteral("缺下午"));
    } else if (departure < at(day, rules.workEnd)) {
        reading->findings.append({PunchOutcome::LeftEarly, note});
    }
}

// A working day with at least one punch, the punches in order.
Reading readWorkingDay(const QDate& day, const QVector<QDateTime>& punches, const PunchRules& rules)
{
    Reading reading;
    // With a single punch and onePunchIsAbsent, the day is absent with a missing-punch note.
    // Without that rule, the punch is read as an arrival when before the half-day boundary, else
    // as a departure, and a missing-punch finding follows.
    if (punches.size() == 1) {
        if (rules.onePunchIsAbsent) {
            reading.findings.append({PunchOutcome::Absent, PunchOutcomeText(PunchOutcome::Absent)});
            reading.notes.append(PunchOutcomeText(PunchOutcome::MissingPunch));
            return reading;
        }
        const QDateTime& only = punches.first();
        if (only < at(day, rules.halfDayBoundary))
            readArrival(day, only, rules, &reading);
        else
            readDeparture(day, only, rules, &reading);
        reading.findings.append({PunchOutcome::MissingPunch, PunchOutcomeText(PunchOutcome::MissingPunch)});
        return reading;
    }
    readArrival(day, punches.first(), rules, &reading);
    readDeparture(day, punches.last(), rules, &reading);
    // Overtime counts from overtimeFrom to the last punch; a last punch before overtimeFrom gives
    // a negative count, which noteOvertime ignores.
    noteOvertime(minutesBetween(at(day, rules.overtimeFrom), punches.last()), rules, &reading);
    return reading;
}

// The minutes from the first punch to the last, the lunch break taken out.
qint64 minutesWorked(const QDate& day, const QVector<QDateTime>& punches, const PunchRules& rules)
{
    const QDateTime from = punches.first();
    const QDateTime to = punches.last();
    // Lunch is the overlap of the break with the punches. Punches from 08:00 to 12:30 with lunch
    // from 12:00 to 13:00 take out 30 minutes, giving 240.
    const QDateTime lunchFrom = std::max(from, at(day, rules.lunchStart));
    const QDateTime lunchTo = std::min(to, at(day, rules.lunchEnd));
    const qint64 lunch = lunchFrom < lunchTo ? minutesBetween(lunchFrom, lunchTo) : 0;
    return minutesBetween(from, to) - lunch;
}

Reading readDayOff(const QDate& day, const QVector<QDateTime>& punches, const PunchRules& rules,
                   const HolidayCalendar& calendar)
{
    const Holiday* row = calendar.holiday(day);
    // Only a holiday of kind DayOff counts as holiday work; any other non-workday is rest-day
    // work.
    const bool holiday = row && row->kind == HolidayKind::DayOff;
    const PunchOutcome outcome = holiday ? PunchOutcome::HolidayWork : PunchOutcome::RestDayWork;
    Reading reading;
    reading.findings.append({outcome, PunchOutcomeText(outcome)});
    // A lone punch gives no span to measure, so no overtime is noted.
    if (punches.size() > 1)
        noteOvertime(minutesWorked(day, punches, rules), rules, &reading);
    return reading;
}

// The day's outcome, status and note from what its punches say.
DerivedDay markDay(const QDate& day, const QVector<QDateTime>& punches, const Reading& reading,
                   bool workingDay, const PunchRules& rules)
{
    DerivedDay marked;
    marked.day = day;
    marked.punchTimes = punchTimesText(day, punches);
    if (!reading.findings.isEmpty())
        marked.outcome = reading.findings.first().outcome;
    QStringList notes;
    for (const Finding& finding : reading.findings) {
        const int category = rules.categoryOf(finding.outcome);
        // Only the first finding with a category sets the status; every other finding, including
        // those without a category, adds its note. With Late then LeftEarly both mapped, the
        // status is Late's category and the note carries the early departure.
        if (marked.status == NoPunchCategory && category != NoPunchCategory)
            marked.status = category;
        else
            notes.append(finding.note);
    }
    const bool worked = workingDay && !punches.isEmpty() && marked.outcome != PunchOutcome::Absent;
    // A workday with punches and no categorised finding takes the OnTime category; an absent day
    // or a day off stays without one.
    if (marked.status == NoPunchCategory && worked)
        marked.status = rules.categoryOf(PunchOutcome::OnTime);
    marked.note = (notes + reading.notes).join(NoteSeparator);
    return marked;
}

} // namespace

QString PunchOutcomeText(PunchOutcome outcome)
{
    switch (outcome) {
    case PunchOutcome::OnTime:
        return QStringLiteral("正常");
    case PunchOutcome::Late:
        return QStringLiteral("迟到");
    case PunchOutcome::Absent:
        return QStringLiteral("缺勤");
    case PunchOutcome::RestDayWork:
        return QStringLiteral("休息日加班");
    case PunchOutcome::HolidayWork:
        return QStringLiteral("节假日加班");
    case PunchOutcome::LeftEarly:
        return QStringLiteral("早退");
    case PunchOutcome::MissingPunch:
        return QStringLiteral("缺卡");
    }
    return {};
}

QString PunchRemark(const QString& remark, const DerivedDay& day)
{
    QString added = day.punchTimes;
    // The note goes in brackets after the times, or stands alone when there are no times.
    if (!day.note.isEmpty())
        added += added.isEmpty() ? day.note : QStringLiteral("（%1）").arg(day.note);
    // Nothing is added when the remark already contains the text, so deriving the same day twice
    // leaves one copy.
    if (added.isEmpty() || remark.contains(added))
        return remark;
    return remark.isEmpty() ? added : remark + RemarkSeparator + added;
}

QVector<DerivedDay> DeriveDays(QVector<QDateTime> punches, const QDate& first, const QDate& last,
                               const PunchRules& rules, const HolidayCalendar& calendar)
{
    QVector<DerivedDay> days;
    // An invalid or inverted range gives no days.
    if (!first.isValid() || !last.isValid() || last < first)
        return days;
    // The punches are taken by value, so sorting and deduping them leaves the caller's list as it
    // was.
    std::sort(punches.begin(), punches.end());
    punches.erase(std::unique(punches.begin(), punches.end()), punches.end());
    auto next = punches.cbegin();
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // Punches assigned to an earlier day, before `first`, are skipped. Because a punch's day
        // never decreases along sorted times, one forward pass covers the whole range.
        while (next != punches.cend() && dayOfPunch(*next, rules) < day)
            ++next;
        QVector<QDateTime> ofDay;
        while (next != punches.cend() && dayOfPunch(*next, rules) == day)
            ofDay.append(*next++);
        const bool workingDay = calendar.isWorkday(day);
        // Non-workdays without punches give no entry, while a workday without punches is read as
        // absent.
        if (!workingDay && ofDay.isEmpty())
            continue;
        Reading reading;
        if (!workingDay)
            reading = readDayOff(day, ofDay, rules, calendar);
        else if (ofDay.isEmpty())
            reading.findings.append({PunchOutcome::Absent, PunchOutcomeText(PunchOutcome::Absent)});
        else
            reading = readWorkingDay(day, ofDay, rules);
        days.append(markDay(day, ofDay, reading, workingDay, rules));
    }
    return days;
}

} // namespace vantrel
