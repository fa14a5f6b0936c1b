#pragma once

// The pay period (工资周期): from a start day of the month (1..28) to the day before it in the next
// month, named by the month it ends in, and the categories a payroll counts as present. Kept in the
// book's options. Widget-free.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace vantrel
{

inline const QString PayPeriodStartOption = QStringLiteral("pay_period_start");
inline const QString PresentStatusesOption = QStringLiteral("pay_present_statuses");

constexpr int FirstPayStartDay = 1;
constexpr int LastPayStartDay = 28;
// The legend categories counted as present unless the office chose others: 正常上班, 代班, 迟到.
inline const QVector<int> DefaultPresentStatuses = {1, 5, 8};

struct PaySettings {
    int startDay = FirstPayStartDay;
    QVector<int> presentStatuses = DefaultPresentStatuses; // ascending, each 1..8
    bool operator==(const PaySettings&) const = default;
};

struct PayPeriod {
    QDate first;
    QDate last;
    bool operator==(const PayPeriod&) const = default;
};

// The period ending in month `month` of `year`: with start day 1 the calendar month; with start 26,
// period 2026-11 runs from 2026-10-26 to 2026-11-25 (period 2027-01 from 2026-12-26).
PayPeriod PayPeriodOf(int year, int month, int startDay);
// The period `day` falls in.
PayPeriod PayPeriodContaining(const QDate& day, int startDay);
// The period a "YYYY-MM" text names; an invalid period for any other text.
PayPeriod PayPeriodOfText(const QString& month, int startDay);
// "2026年11月 工资周期（2026-10-26 至 2026-11-25）", shorter with start day 1.
QString PayPeriodCaption(const PayPeriod& period, int startDay);

// Whether the settings make sense; false with a Chinese `error` naming what does not.
bool CheckPaySettings(const PaySettings& settings, QString* error);

// The stored settings; the defaults when none are stored. When a stored value cannot be read or
// makes no sense, `settings` gets the defaults and the result is false with a Chinese `error`.
bool ReadPaySettings(QSqlDatabase db, PaySettings* settings, QString* error);
// Stores the settings (checked first) in one transaction, replacing what was stored.
bool StorePaySettings(QSqlDatabase db, const PaySettings& settings, QString* error);

} // namespace vantrel
