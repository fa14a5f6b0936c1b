#pragma once

// The questions before an employee leaves 员工档案's list: whether to remove the person, and, for
// one employed now who has records, whether to record a 离职日期 instead. Records are never deleted.

#include "employees/Employee.h"

#include <QSqlDatabase>

class QWidget;

namespace vantrel
{

enum class RemovalChoice {
    Keep,    // the user declined, or the records could not be counted (the user was told)
    Remove,  // from the list
    SetLeft, // the 离职日期 is today
};

// Asks about removing `employee` on `today`, counting the records stored under the name in `db`.
RemovalChoice AskEmployeeRemoval(QWidget* parent, QSqlDatabase db, const Employee& employee,
                                 const QDate& today);

} // namespace vantrel
