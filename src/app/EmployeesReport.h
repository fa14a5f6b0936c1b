#pragma once

// An import plan as lines of text for the command line: the columns found, the counts, each row
// added or updated (with the fields it changes) and each row left out with its reason.

#include "employees/EmployeeImport.h"

#include <QString>
#include <QStringList>

namespace vantrel
{

QString EmployeeImportReport(const EmployeeImportPlan& plan, const QStringList& headers,
                             const EmployeeColumns& columns);

} // namespace vantrel
