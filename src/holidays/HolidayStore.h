#pragma once

// The holiday table and the weekend option (widget-free; all values bound).

#include "holidays/HolidayCalendar.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

namespace vantrel
{

inline const QString WeekendOption = QStringLiteral("weekend");

// The schema step that gives `holidays` its column `statutory` (0 or 1; 0 in the rows before it).
constexpr int StatutoryHolidaysSchemaStep = 9;
// That step, inside the caller's transaction, on either engine.
bool AddStatutoryHolidayColumn(QSqlDatabase db, QSqlError* error);

// Every row of `holidays` and the weekend of `options` into `calendar`.
bool LoadHolidayCalendar(QSqlDatabase db, HolidayCalendar* calendar, QString* error);
// Stores the rows in one transaction, each replacing the row of its day.
bool StoreHolidays(QSqlDatabase db, const QList<Holiday>& holidays, QString* error);
// The same inside the caller's transaction.
bool StoreHolidayRows(QSqlDatabase db, const QList<Holiday>& holidays, QString* error);
bool RemoveHoliday(QSqlDatabase db, const QDate& day, QString* error);

// A change made in the holiday editor: rows stored (each replacing the row of its day), days
// whose rows are removed, and the weekend when given.
struct HolidayChange {
    QList<Holiday> store;
    QList<QDate> remove;
    std::optional<Weekend> weekend;
};
// Applies `change` in one transaction, provided the stored holidays and weekend are still
// `expected` (what the editor started from). When they are not, `conflict` (when given) is set
// and nothing is stored.
bool StoreHolidayChange(QSqlDatabase db, const HolidayCalendar& expected, const HolidayChange& change,
                        bool* conflict, QString* error);
// `calendar` with `change` applied, as StoreHolidayChange leaves the stored calendar.
HolidayCalendar ChangedCalendar(HolidayCalendar calendar, const HolidayChange& change);

// A row of `options`; `value` is empty when there is none.
bool ReadOption(QSqlDatabase db, const QString& name, QString* value, QString* error);
bool StoreOption(QSqlDatabase db, const QString& name, const QString& value, QString* error);

} // namespace vantrel
