#pragma once

// The holiday table and the weekend option (widget-free; all values bound).

#include "holidays/HolidayCalendar.h"

#include <QSqlDatabase>

namespace vantrel
{

inline const QString WeekendOption = QStringLiteral("weekend");

// Every row of `holidays` and the weekend of `options` into `calendar`.
bool LoadHolidayCalendar(QSqlDatabase db, HolidayCalendar* calendar, QString* error);
// Stores the rows in one transaction, each replacing the row of its day.
bool StoreHolidays(QSqlDatabase db, const QList<Holiday>& holidays, QString* error);
bool RemoveHoliday(QSqlDatabase db, const QDate& day, QString* error);

// A row of `options`; `value` is empty when there is none.
bool ReadOption(QSqlDatabase db, const QString& name, QString* value, QString* error);
bool StoreOption(QSqlDatabase db, const QString& name, const QString& value, QString* error);

} // namespace vantrel
