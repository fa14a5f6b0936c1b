/*
 * Works out pay periods from a start day and reads, checks and stores the pay settings as two book
 * options. PayPeriodOf holds the date rule, which PayPeriodContaining and PayPeriodOfText reach
 * from a day or a "YYYY-MM" text. Settings are kept as text: the start day as a number and the
 * present categories comma-separated. Reading ends in CheckPaySettings, and storing checks first,
 * then writes both options in one transaction.
 */
#include "payroll/PayPeriod.h"

#include "holidays/HolidayStore.h"
#include "store/RecordSet.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

#include <algorithm>

namespace vantrel
{
namespace
{

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QString statusesText(const QVector<int>& statuses)
{
    QStringList numbers;
    for (const int status : statuses)
        numbers.append(QString::number(status));
    return numbers.join(u',');
}

// Empty parts are skipped, so "1,,5" gives {1, 5}, but any part that is not a whole number fails
// the whole text. The result is sorted ascending as PaySettings expects; duplicates stay.
bool parseStatuses(const QString& text, QVector<int>* statuses)
{
    statuses->clear();
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool number = false;
        const int status = part.trimmed().toInt(&number);
        if (!number)
            return false;
        statuses->append(status);
    }
    std::sort(statuses->begin(), statuses->end());
    return true;
}

bool readStored(QSqlDatabase db, PaySettings* settings, QString* reason)
{
    QString start;
    QString present;
    if (!ReadOption(db, PayPeriodStartOption, &start, reason) ||
        !ReadOption(db, PresentStatusesOption, &present, reason))
        return false;
    // An empty option keeps the default the caller passed in, so a book that never stored settings
    // reads as the defaults.
    if (!start.isEmpty()) {
        bool number = false;
        settings->startDay = start.toInt(&number);
        if (!number)
            return Fail(reason, QStringLiteral("起始日不是数字：%1").arg(start));
    }
    if (!present.isEmpty() && !parseStatuses(present, &settings->presentStatuses))
        return Fail(reason, QStringLiteral("出勤类别有误：%1").arg(present));
    return CheckPaySettings(*settings, reason);
}

} // namespace

PayPeriod PayPeriodOf(int year, int month, int startDay)
{
    const QDate monthStart(year, month, 1);
    if (!monthStart.isValid())
        return {};
    // With start day 1 (or less) the period is the calendar month. Otherwise it ends on day
    // startDay - 1 of this month and starts on day startDay of the month before: with start 10,
    // period 2026-03 runs from 2026-02-10 to 2026-03-09.
    if (startDay <= FirstPayStartDay)
        return {monthStart, monthStart.addMonths(1).addDays(-1)};
    const QDate last(year, month, startDay - 1);
    return {monthStart.addMonths(-1).addDays(startDay - 1), last};
}

PayPeriod PayPeriodContaining(const QDate& day, int startDay)
{
    if (!day.isValid())
        return {};
    // A day on or after the start day belongs to the period ending next month: with start 26,
    // 2026-12-28 falls in period 2027-01 and 2026-12-25 in 2026-12. With start 1 the day's own
    // month is taken.
    const QDate ending = day.day() >= startDay && startDay > FirstPayStartDay ? day.addMonths(1) : day;
    return PayPeriodOf(ending.year(), ending.month(), startDay);
}

PayPeriod PayPeriodOfText(const QString& month, int startDay)
{
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), Qt::ISODate);
    if (!first.isValid() || month.size() != 7)
        return {};
    return PayPeriodOf(first.year(), first.month(), startDay);
}

QString PayPeriodCaption(const PayPeriod& period, int startDay)
{
    const QString month = period.last.toString(QStringLiteral("yyyy年MM月"));
    if (startDay <= FirstPayStartDay)
        return month;
    return QStringLiteral("%1 工资周期（%2 至 %3）")
        .arg(month, period.first.toString(DateFormat), period.last.toString(DateFormat));
}

bool CheckPaySettings(const PaySettings& settings, QString* error)
{
    if (settings.startDay < FirstPayStartDay || settings.startDay > LastPayStartDay)
        return Fail(
            error,
            QStringLiteral("工资周期的起始日应在 %1 到 %2 之间").arg(FirstPayStartDay).arg(LastPayStartDay));
    for (const int status : settings.presentStatuses) {
        if (status < 1 || status > StatusCategoryCount)
            return Fail(error, QStringLiteral("出勤类别应在 1 到 %1 之间").arg(StatusCategoryCount));
    }
    return true;
}

bool ReadPaySettings(QSqlDatabase db, PaySettings* settings, QString* error)
{
    PaySettings stored;
    QString reason;
    *settings = PaySettings();
    if (!readStored(db, &stored, &reason))
        return Fail(error, QStringLiteral("工资周期设置无法读取，暂按默认设置：") + reason);
    *settings = stored;
    return true;
}

bool StorePaySettings(QSqlDatabase db, const PaySettings& settings, QString* error)
{
    if (!CheckPaySettings(settings, error))
        return false;
    QSqlError failure;
    if (!BeginWrite(db, &failure))
        return Fail(error, DescribeSqlError(failure));
    QString reason;
    // If either option or the commit fails, the transaction is rolled back so neither option
    // changes, and the reason is returned.
    if (StoreOption(db, PayPeriodStartOption, QString::number(settings.startDay), &reason) &&
        StoreOption(db, PresentStatusesOption, statusesText(settings.presentStatuses), &reason)) {
        if (CommitWrite(db, &failure))
            return true;
        reason = DescribeSqlError(failure);
    }
    RollbackWrite(db);
    return Fail(error, reason);
}

} // namespace vantrel
