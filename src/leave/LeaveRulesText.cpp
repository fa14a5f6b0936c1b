// The leave rules' stored text: {"annualKinds":[..],"bankKinds":[..],"carryDays":5,
// "carryUntil":"03-31","bankExpiryMonths":6,"fixedAnnualDays":{"<employee id>":15}}.

#include "leave/LeaveRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vantrel
{
namespace
{

const QString AnnualKindsField = QStringLiteral("annualKinds");
const QString BankKindsField = QStringLiteral("bankKinds");
const QString CarryDaysField = QStringLiteral("carryDays");
const QString CarryUntilField = QStringLiteral("carryUntil");
const QString ExpiryField = QStringLiteral("bankExpiryMonths");
const QString FixedField = QStringLiteral("fixedAnnualDays");
// MM-dd keeps leading zeros, so month 3 and day 31 are written as 03-31.
const QString MonthDayFormat = QStringLiteral("MM-dd");
// A year with 29 February, so that every month-day parses.
constexpr int LeapYear = 2000;

bool refuse(QString* error)
{
    if (error)
        *error = QStringLiteral("存储的假期规则无法读取");
    return false;
}

// Accepts only a JSON number that is whole and between 0 and 1e9: 5 passes, while 5.5, -1, "5" and
// true all fail.
bool wholeOf(const QJsonValue& value, int* number)
{
    const double read = value.toDouble(-1);
    if (!value.isDouble() || read != std::floor(read) || read < 0 || read > 1e9)
        return false;
    *number = int(read);
    return true;
}

// A missing field leaves the kinds unset, so the name defaults apply. A present array sets them
// even when it is empty, and any element that is not whole rejects the whole text.
bool readKinds(const QJsonObject& object, const QString& field, std::optional<QVector<int>>* kinds)
{
    if (!object.contains(field))
        return true;
    if (!object.value(field).isArray())
        return false;
    QVector<int> ids;
    for (const QJsonValue& value : object.value(field).toArray()) {
        int id = 0;
        if (!wholeOf(value, &id))
            return false;
        ids.append(id);
    }
    *kinds = ids;
    return true;
}

// A missing field leaves number holding the default it already had.
bool readWhole(const QJsonObject& object, const QString& field, int* number)
{
    return !object.contains(field) || wholeOf(object.value(field), number);
}

bool readCarryUntil(const QJsonObject& object, CarryOver* carry)
{
    if (!object.contains(CarryUntilField))
        return true;
    // The month-day gets the leap year in front so that 29 February parses: "02-29" becomes
    // 2000-02-29. A value that is not a string converts to an empty string and fails to parse.
    const QDate day =
        QDate::fromString(QStringLiteral("%1-").arg(LeapYear) + object.value(CarryUntilField).toString(),
                          QStringLiteral("yyyy-") + MonthDayFormat);
    if (!day.isValid())
        return false;
    carry->untilMonth = day.month();
    carry->untilDay = day.day();
    return true;
}

// Keys are employee ids written as decimal text. A key that is not a number, or a count that is
// not whole, rejects the text; positive ids and the day limit are left to CheckLeaveRules.
bool readFixed(const QJsonObject& object, QHash<qint64, int>* fixed)
{
    if (!object.contains(FixedField))
        return true;
    if (!object.value(FixedField).isObject())
        return false;
    const QJsonObject days = object.value(FixedField).toObject();
    for (auto day = days.begin(); day != days.end(); ++day) {
        bool isNumber = false;
        const qint64 employee = day.key().toLongLong(&isNumber);
        int count = 0;
        if (!isNumber || !wholeOf(day.value(), &count))
            return false;
        fixed->insert(employee, count);
    }
    return true;
}

QJsonArray arrayOf(const QVector<int>& ids)
{
    QJsonArray array;
    for (int id : ids)
        array.append(id);
    return array;
}

} // namespace

// The carry fields, the expiry and fixedAnnualDays are always written, the last possibly as an
// empty object. The kind lists are written only when set, so an unset list is still unset when
// parsed back.
QString LeaveRulesText(const LeaveRules& rules)
{
    QJsonObject object{
        {CarryDaysField, rules.carry.maxDays},
        {CarryUntilField,
         QDate(LeapYear, rules.carry.untilMonth, rules.carry.untilDay).toString(MonthDayFormat)},
        {ExpiryField, rules.bankExpiryMonths},
    };
    if (rules.annualKinds)
        object.insert(AnnualKindsField, arrayOf(*rules.annualKinds));
    if (rules.bankKinds)
        object.insert(BankKindsField, arrayOf(*rules.bankKinds));
    QJsonObject fixed;
    for (auto day = rules.fixedAnnualDays.cbegin(); day != rules.fixedAnnualDays.cend(); ++day)
        fixed.insert(QString::number(day.key()), day.value());
    object.insert(FixedField, fixed);
    // Compact JSON on a single line.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Fields are read into a fresh LeaveRules, so missing ones keep their defaults and rules is left
// untouched on any failure.
bool ParseLeaveRules(const QString& text, LeaveRules* rules, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return refuse(error);
    const QJsonObject object = document.object();
    LeaveRules read;
    // The && chain stops at the first field that fails.
    const bool ok =
        readKinds(object, AnnualKindsField, &read.annualKinds) &&
        readKinds(object, BankKindsField, &read.bankKinds) &&
        readWhole(object, CarryDaysField, &read.carry.maxDays) && readCarryUntil(object, &read.carry) &&
        readWhole(object, ExpiryField, &read.bankExpiryMonths) && readFixed(object, &read.fixedAnnualDays);
    if (!ok)
        return refuse(error);
    // Only field types are checked above. Ranges, the carry day and the kind overlap are checked
    // here, and this check's own message replaces the general one.
    if (!CheckLeaveRules(read, error))
        return false;
    *rules = read;
    return true;
}

} // namespace vantrel
