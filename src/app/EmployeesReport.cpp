/*
 * Turns an employee import plan into the command's report text. The text has one line of the
 * columns found, one line of counts, then one line per added or updated row and one per problem.
 * Update lines compare the employee at the row's index in `plan.expected` with the same index in
 * `plan.result` to name the fields that changed. Rows with any other action print nothing.
 */
#include "app/EmployeesReport.h"

namespace vantrel
{

namespace
{

// The titles of the fields `after` changes from `before`.
QStringList changedFields(const Employee& before, const Employee& after)
{
    // One entry per field, compared member by member, so the titles always come out in this fixed
    // order whatever the file's column order.
    const std::array<std::pair<EmployeeField, bool>, EmployeeFieldCount> changes = {{
        {EmployeeField::Name, before.name != after.name},
        {EmployeeField::StaffNumber, before.staffNumber != after.staffNumber},
        {EmployeeField::Department, before.department != after.department},
        {EmployeeField::ClockNumber, before.clockNumber != after.clockNumber},
        {EmployeeField::Hired, before.hired != after.hired},
        {EmployeeField::StartedWork, before.startedWork != after.startedWork},
        {EmployeeField::Left, before.left != after.left},
        {EmployeeField::Note, before.note != after.note},
    }};
    QStringList titles;
    for (const auto& [field, changed] : changes)
        if (changed)
            titles.append(EmployeeFieldTitle(field));
    return titles;
}

} // namespace

QString EmployeeImportReport(const EmployeeImportPlan& plan, const QStringList& headers,
                             const EmployeeColumns& columns)
{
    QStringList lines;
    QStringList found;
    for (int f = 0; f < EmployeeFieldCount; ++f) {
        // Columns are zero-based, with NoColumn marking a field that was not found. The report
        // counts from 1: column 0 headed 姓名 prints as 第 1 列“姓名”. A column beyond the headers
        // prints an empty title through value().
        const int column = columns.columns[size_t(f)];
        if (column != NoColumn)
            found.append(QStringLiteral("%1＝第 %2 列“%3”")
                             .arg(EmployeeFieldTitle(EmployeeField(f)))
                             .arg(column + 1)
                             .arg(headers.value(column)));
    }
    lines.append(QStringLiteral("各列：") + found.join(QStringLiteral("，")));
    lines.append(QStringLiteral("新增 %1 名，更新 %2 名，不变 %3 名，有问题的行 %4 行。")
                     .arg(plan.added)
                     .arg(plan.updated)
                     .arg(plan.unchanged)
                     .arg(plan.problems.size()));
    for (const EmployeeImportRow& row : plan.rows) {
        // `row.index` points into `result` for every row and into `expected` for updates, so the
        // two lists are aligned by position.
        const Employee& after = plan.result[row.index];
        if (row.action == EmployeeImportAction::Add) {
            lines.append(QStringLiteral("新增 第 %1 行：%2").arg(row.line).arg(after.name));
        } else if (row.action == EmployeeImportAction::Update) {
            const Employee& before = plan.expected[row.index];
            lines.append(QStringLiteral("更新 第 %1 行：%2（%3）")
                             .arg(row.line)
                             .arg(before.name == after.name
                                      ? after.name
                                      : before.name + QStringLiteral(" → ") + after.name)
                             .arg(changedFields(before, after).join(QStringLiteral("、"))));
        }
    }
    // A problem with a line of 0 or below belongs to the existing list rather than to a row of the
    // file.
    for (const EmployeeImportProblem& problem : plan.problems)
        lines.append(problem.line > 0
                         ? QStringLiteral("问题 第 %1 行：%2").arg(problem.line).arg(problem.reason)
                         : QStringLiteral("问题 现有名单：%1").arg(problem.reason));
    // Ends with a newline, so callers can append a closing sentence directly, as the import
    // command does.
    return lines.join(u'\n') + u'\n';
}

} // namespace vantrel
