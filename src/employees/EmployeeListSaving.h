#pragma once

// Storing 员工档案's list through the book, with the questions that go with it: whether a renamed
// employee's records may join those the new name already has, and, when the list was changed
// meanwhile elsewhere, whether the edit replaces that change. Failures are told to the user.

#include "employees/Employee.h"

class QWidget;

namespace vantrel
{

class AttendanceBook;

// The message that starts every failure to store the list.
inline const QString ListNotStoredText = QStringLiteral("员工档案没有保存：");

// Whether each rename from `shown` to `edited` whose old name leaves the list may join the
// records the new name already has (asked only when it has some); false when the user declines or
// the records cannot be counted.
bool ConfirmRecordMerges(QWidget* parent, const AttendanceBook& book, const Employees& shown,
                         const Employees& edited);

// Stores `edited` as the change from `shown`. When the stored list is no longer `shown`, the user
// chooses whether the edit replaces it; `dropped` says the user chose not to. False when nothing
// was stored.
bool StoreEmployeeList(QWidget* parent, AttendanceBook& book, const Employees& shown, const Employees& edited,
                       bool* dropped);

} // namespace vantrel
