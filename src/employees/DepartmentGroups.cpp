/*
 * Groups list positions by department in one pass. A hash maps each department to its index in
 * groups, and people without a department gather in a separate group that is appended last only
 * when it is non-empty.
 */
#include "employees/DepartmentGroups.h"

#include <QHash>

namespace vantrel
{

QList<DepartmentGroup> GroupByDepartment(const QStringList& departments)
{
    QList<DepartmentGroup> groups;
    QHash<QString, qsizetype> groupOf;
    DepartmentGroup unassigned{NoDepartmentTitle, {}};
    for (int n = 0; n < departments.size(); ++n) {
        const QString& department = departments.at(n);
        if (department.isEmpty()) {
            unassigned.members.append(n);
            continue;
        }
        auto found = groupOf.constFind(department);
        if (found == groupOf.cend()) {
            // insert returns an iterator to the new index, which the append below then uses.
            found = groupOf.insert(department, groups.size());
            groups.append(DepartmentGroup{department, {}});
        }
        groups[*found].members.append(n);
    }
    if (!unassigned.members.isEmpty())
        groups.append(unassigned);
    return groups;
}

QString SubtotalTitle(const QString& groupTitle)
{
    return QStringLiteral("小计（%1）").arg(groupTitle);
}

} // namespace vantrel
