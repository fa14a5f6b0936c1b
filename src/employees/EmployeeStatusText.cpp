/*
 * Builds the status line: the current cell's problem, else the first problem in the list, with a
 * note that it blocks saving. When there are no problems it gives the head count.
 */
#include "employees/EmployeeStatusText.h"

namespace vantrel
{

QString EmployeeStatusText(const QString& problemHere, const QVector<EmployeeProblem>& problems,
                           int employeeCount)
{
    QString text = problemHere;
    if (text.isEmpty() && !problems.isEmpty()) {
        const EmployeeProblem& first = problems.first();
        // If problemHere is empty and the first problem is at index 4, the line starts 第 5 行 and
        // that field's title.
        text = QStringLiteral("第 %1 行 %2：%3")
                   .arg(first.row + 1)
                   .arg(EmployeeFieldTitle(first.field), first.message);
    }
    // Any text at all, even with an empty list of problems, gets the must-fix note. The count is
    // added only when there are two or more problems.
    if (!text.isEmpty() && problems.size() > 1)
        return text + QStringLiteral("（共 %1 处问题，修改后才能保存）").arg(problems.size());
    if (!text.isEmpty())
        return text + QStringLiteral("（修改后才能保存）");
    return QStringLiteral("共 %1 人").arg(employeeCount);
}

} // namespace vantrel
