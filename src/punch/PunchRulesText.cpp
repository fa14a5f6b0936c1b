/*
 * Turns PunchRules into a compact JSON text and back, and checks that a set of rules hangs
 * together. Times are stored as "HH:mm", the minute counts as JSON numbers, the flag as a JSON
 * boolean and the categories as a nested object keyed by outcome name. Parsing starts from the
 * defaults and lets each reader overwrite only the fields present. The result is then checked as a
 * whole by CheckPunchRules, and the caller's rules change only when every step succeeds.
 */
#include "punch/PunchRules.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace vantrel
{
namespace
{

// Minutes only: seconds are dropped on storing, so a 09:00:30 start comes back as 09:00.
const QString TimeFormat = QStringLiteral("HH:mm");

// The stored names of the fields and of the outcomes, in PunchOutcome order.
const QString WorkStartField = QStringLiteral("workStart");
const QString WorkEndField = QStringLiteral("workEnd");
const QString LunchStartField = QStringLiteral("lunchStart");
const QString LunchEndField = QStringLiteral("lunchEnd");
const QString GraceField = QStringLiteral("graceMinutes");
const QString HalfDayField = QStringLiteral("halfDayBoundary");
const QString OnePunchField = QStringLiteral("onePunchIsAbsent");
const QString OvertimeFromField = QStringLiteral("overtimeFrom");
const QString MinimumOvertimeField = QStringLiteral("minimumOvertimeMinutes");
const QString NightShiftField = QStringLiteral("nightShiftEndsBy");
const QString CategoriesField = QStringLiteral("categories");
// These names are the stored keys: renaming one makes an entry stored under the old name count as
// missing, so that outcome falls back to its default category.
const std::array<QString, PunchOutcomeCount> OutcomeNames{
    QStringLiteral("onTime"),      QStringLiteral("late"),        QStringLiteral("absent"),
    QStringLiteral("restDayWork"), QStringLiteral("holidayWork"), QStringLiteral("leftEarly"),
    QStringLiteral("missingPunch")};

// Always false, so callers can write `return refuse(...)`; a null `error` is allowed.
bool refuse(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The caption the rules window gives a field.
QString captionOf(const QString& field)
{
    static const QHash<QString, QString> captions{
        {WorkStartField, QStringLiteral("上班时间")},       {WorkEndField, QStringLiteral("下班时间")},
        {LunchStartField, QStringLiteral("午休开始")},      {LunchEndField, QStringLiteral("午休结束")},
        {GraceField, QStringLiteral("迟到宽限")},           {HalfDayField, QStringLiteral("半天分界")},
        {OnePunchField, QStringLiteral("只打一次卡")},      {OvertimeFromField, QStringLiteral("加班起算")},
        {MinimumOvertimeField, QStringLiteral("最短加班")}, {NightShiftField, QStringLiteral("夜班下班")},
        {CategoriesField, QStringLiteral("图例状态")},
    };
    // The outcome names used inside the categories object have no entry here, so a bad value there
    // is reported under 图例状态.
    return captions.value(field, QStringLiteral("图例状态"));
}

QString badValue(const QString& field)
{
    return QStringLiteral("考勤规则中“%1”的值无效").arg(captionOf(field));
}

// A field's time as "HH:mm"; an empty text is no time when `mayBeNone`.
bool readTime(const QJsonObject& object, const QString& field, bool mayBeNone, QTime* time, QString* error)
{
    if (!object.contains(field))
        return true;
    const QJsonValue value = object.value(field);
    if (!value.isString())
        return refuse(error, badValue(field));
    const QString text = value.toString();
    // Only the night-shift field may be empty; anywhere else an empty text fails to parse below
    // and is refused.
    if (mayBeNone && text.isEmpty()) {
        *time = QTime();
        return true;
    }
    const QTime read = QTime::fromString(text, TimeFormat);
    if (!read.isValid())
        return refuse(error, badValue(field));
    *time = read;
    return true;
}

bool readWhole(const QJsonObject& object, const QString& field, int* number, QString* error)
{
    if (!object.contains(field))
        return true;
    const QJsonValue value = object.value(field);
    const double read = value.toDouble(-1);
    // Accepts a whole number from 0 to MaxOvertimeMinutes (720); 2.5, -1, 721 or a string are
    // refused. The same ceiling serves every field, so narrower limits such as grace at most 120
    // or a category at most 8 are left to CheckPunchRules: a stored grace of 300 passes here and
    // is refused there.
    if (!value.isDouble() || read != std::floor(read) || read < 0 || read > MaxOvertimeMinutes)
        return refuse(error, badValue(field));
    *number = int(read);
    return true;
}

bool readFlag(const QJsonObject& object, const QString& field, bool* flag, QString* error)
{
    if (!object.contains(field))
        return true;
    // Only JSON true or false; 1 or "true" is refused.
    if (!object.value(field).isBool())
        return refuse(error, badValue(field));
    *flag = object.value(field).toBool();
    return true;
}

bool readCategories(const QJsonObject& object, PunchRules* rules, QString* error)
{
    if (!object.contains(CategoriesField))
        return true;
    if (!object.value(CategoriesField).isObject())
        return refuse(error, badValue(CategoriesField));
    const QJsonObject categories = object.value(CategoriesField).toObject();
    // A key missing from the object keeps that outcome's default category.
    for (size_t outcome = 0; outcome < OutcomeNames.size(); ++outcome) {
        if (!readWhole(categories, OutcomeNames[outcome], &rules->categories[outcome], error))
            return false;
    }
    return true;
}

QString storedTime(const QTime& time)
{
    // A null night-shift time becomes an empty text, the one case readTime accepts back as no
    // time.
    return time.isValid() ? time.toString(TimeFormat) : QString();
}

} // namespace

bool CheckPunchRules(const PunchRules& rules, QString* error)
{
    // The night-shift end is left out because a null one means no night shift; checks run in a
    // fixed order and only the first failure is reported.
    for (const QTime& time : {rules.workStart, rules.workEnd, rules.lunchStart, rules.lunchEnd,
                              rules.halfDayBoundary, rules.overtimeFrom}) {
        if (!time.isValid())
            return refuse(error, QStringLiteral("考勤规则中有无效的时间"));
    }
    if (rules.workEnd <= rules.workStart)
        return refuse(error, QStringLiteral("下班时间须晚于上班时间"));
    // A lunch of zero length (end equal to start) is allowed, but it must still lie within the
    // working hours.
    if (rules.lunchEnd < rules.lunchStart || rules.lunchStart < rules.workStart ||
        rules.lunchEnd > rules.workEnd)
        return refuse(error, QStringLiteral("午休须在上下班时间之内，且结束不早于开始"));
    if (rules.halfDayBoundary <= rules.workStart || rules.halfDayBoundary >= rules.workEnd)
        return refuse(error, QStringLiteral("半天分界须在上班与下班时间之间"));
    if (rules.graceMinutes < 0 || rules.graceMinutes > MaxGraceMinutes)
        return refuse(error, QStringLiteral("迟到宽限须在 0 到 %1 分钟之间").arg(MaxGraceMinutes));
    // overtimeFrom may equal workEnd, which counts overtime straight from the end of the day.
    if (rules.overtimeFrom < rules.workEnd)
        return refuse(error, QStringLiteral("加班起算时间不能早于下班时间"));
    if (rules.minimumOvertimeMinutes < 0 || rules.minimumOvertimeMinutes > MaxOvertimeMinutes)
        return refuse(error, QStringLiteral("最短加班须在 0 到 %1 分钟之间").arg(MaxOvertimeMinutes));
    // When set, the end must be after midnight and no later than workStart: with a 09:00 start,
    // 09:00 is accepted and 09:01 refused.
    if (rules.nightShiftEndsBy.isValid() &&
        (rules.nightShiftEndsBy == QTime(0, 0) || rules.nightShiftEndsBy > rules.workStart))
        return refuse(error, QStringLiteral("夜班下班时间须在零点之后、上班时间之前"));
    for (int category : rules.categories) {
        // 0 is allowed here and means the outcome has no category of its own.
        if (category < NoPunchCategory || category > MaxPunchCategory)
            return refuse(error,
                          QStringLiteral("考勤结果对应的图例状态须在 1 到 %1 之间").arg(MaxPunchCategory));
    }
    return true;
}

QString PunchRulesText(const PunchRules& rules)
{
    QJsonObject categories;
    for (size_t outcome = 0; outcome < OutcomeNames.size(); ++outcome)
        categories.insert(OutcomeNames[outcome], rules.categories[outcome]);
    const QJsonObject object{
        {WorkStartField, storedTime(rules.workStart)},
        {WorkEndField, storedTime(rules.workEnd)},
        {LunchStartField, storedTime(rules.lunchStart)},
        {LunchEndField, storedTime(rules.lunchEnd)},
        {GraceField, rules.graceMinutes},
        {HalfDayField, storedTime(rules.halfDayBoundary)},
        {OnePunchField, rules.onePunchIsAbsent},
        {OvertimeFromField, storedTime(rules.overtimeFrom)},
        {MinimumOvertimeField, rules.minimumOvertimeMinutes},
        {NightShiftField, storedTime(rules.nightShiftEndsBy)},
        {CategoriesField, categories},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool ParsePunchRules(const QString& text, PunchRules* rules, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // A syntax error and valid JSON that is not an object (an array, say) both give the same
    // message.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refuse(error, QStringLiteral("存储的考勤规则无法读取"));
    const QJsonObject object = document.object();
    PunchRules read;
    // The chain stops at the first bad field, so `error` names that one; the rules are checked as
    // a whole only after every field has been read.
    const bool ok = readTime(object, WorkStartField, false, &read.workStart, error) &&
                    readTime(object, WorkEndField, false, &read.workEnd, error) &&
                    readTime(object, LunchStartField, false, &read.lunchStart, error) &&
                    readTime(object, LunchEndField, false, &read.lunchEnd, error) &&
                    readWhole(object, GraceField, &read.graceMinutes, error) &&
                    readTime(object, HalfDayField, false, &read.halfDayBoundary, error) &&
                    readFlag(object, OnePunchField, &read.onePunchIsAbsent, error) &&
                    readTime(object, OvertimeFromField, false, &read.overtimeFrom, error) &&
                    readWhole(object, MinimumOvertimeField, &read.minimumOvertimeMinutes, error) &&
                    readTime(object, NightShiftField, true, &read.nightShiftEndsBy, error) &&
                    readCategories(object, &read, error) && CheckPunchRules(read, error);
    // `rules` is untouched on any failure; `read` may already hold some overwritten fields and is
    // discarded.
    if (!ok)
        return false;
    *rules = read;
    return true;
}

} // namespace vantrel
