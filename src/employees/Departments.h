#pragma once

// The titles the views give the choice of every department and the people without one.

#include <QString>

namespace vantrel
{

// The first item of every department choice: no department chosen, everyone shown.
inline const QString AllDepartmentsTitle = QStringLiteral("全部部门");
// The group of the people without a department.
inline const QString NoDepartmentTitle = QStringLiteral("未分部门");

} // namespace vantrel
