#pragma once

// The history rows of changes other than days: each compares what was stored with what is
// stored now and leaves one row per changed item (an employee, a category of the legend, a kind
// of leave, a holiday, a setting), with the old and the new value as compact text. A password
// change leaves a row without any value.

#include "admin/WelcomeSettings.h"
#include "employees/Employee.h"
#include "history/HistoryEntry.h"
#include "holidays/HolidayCalendar.h"
#include "legend/LeaveKinds.h"
#include "legend/LegendStore.h"

#include <QVector>

namespace vantrel
{

struct HolidayChange;

QVector<HistoryChange> EmployeeHistory(const Employees& before, const Employees& after);
QVector<HistoryChange> LegendHistory(const LegendEntries& before, const LegendEntries& after);
QVector<HistoryChange> LeaveKindHistory(const LeaveKinds& before, const LeaveKinds& after);
// The holidays `change` adds, replaces or removes in `before` (the weekend is a setting).
QVector<HistoryChange> HolidayHistory(const HolidayCalendar& before, const HolidayChange& change);
QVector<HistoryChange> WelcomeHistory(const WelcomeSettings& before, const WelcomeSettings& after);
// The row of a setting in table `options` (the weekend counts with the holidays).
HistoryChange OptionHistory(const QString& name, const QString& before, const QString& after);
HistoryChange PasswordHistory();

} // namespace vantrel
