/*
 * Checks an employee list against its rules and gives every field its user-visible title.
 * checkEmployees walks the rows once. Three KeyIndex maps, one each for names, 工号 and 考勤号, record
 * the first row holding each trimmed key, so a later duplicate is reported at the later row with
 * the earlier row's number. The two public CheckEmployees overloads differ only in how a row's
 * employee is reached.
 */
#include "employees/EmployeeRules.h"

#include "employees/TextKey.h"

#include <QHash>

namespace vantrel
{

namespace
{

// Finds, for each row with a non-empty key, an earlier row with the same key.
class KeyIndex
{
public:
    // Reserves for the row count, so claiming every row does not rehash.
    explicit KeyIndex(qsizetype expected) { m_rows.reserve(expected); }

    // The earlier row holding `key`, or -1 (and `row` is remembered for it). The key's text must
    // outlive the index.
    int claim(QStringView key, int row)
    {
        const qsizetype before = m_rows.size();
        // operator[] inserts a zero for a new key. A size that is unchanged afterwards means the
        // key was already held, and `held` is that earlier row.
        int& held = m_rows[TextKey{key}]; // one lookup, inserting when the key is new
        if (m_rows.size() == before)
            return held;
        held = row;
        return -1;
    }

private:
    QHash<TextKey, int> m_rows;
};

QString clashText(EmployeeField field, QStringView value, int earlierRow)
{
    // The earlier row is shown 1-based: a clash with index 2 reads 第 3 行.
    return QStringLiteral("%1“%2”与第 %3 行重复").arg(EmployeeFieldTitle(field), value).arg(earlierRow + 1);
}

} // namespace

QString EmployeeFieldTitle(EmployeeField field)
{
    switch (field) {
    case EmployeeField::Name:
        return QStringLiteral("姓名");
    case EmployeeField::StaffNumber:
        return QStringLiteral("工号");
    case EmployeeField::Department:
        return QStringLiteral("部门");
    case EmployeeField::ClockNumber:
        return QStringLiteral("考勤号");
    case EmployeeField::Hired:
        return QStringLiteral("入职日期");
    case EmployeeField::StartedWork:
        return QStringLiteral("参加工作日期");
    case EmployeeField::Left:
        return QStringLiteral("离职日期");
    case EmployeeField::Note:
        return QStringLiteral("备注");
    }
    // Reached only for a value outside the enum, since the switch covers all eight fields.
    return {};
}

namespace
{

// The rules over `count` employees, the row-th of them given by `employeeAt(row)`.
template <typename EmployeeAt>
QVector<EmployeeProblem> checkEmployees(qsizetype count, EmployeeAt employeeAt, const QDate& today)
{
    QVector<EmployeeProblem> problems;
    KeyIndex names(count);
    KeyIndex staffNumbers(count);
    KeyIndex clockNumbers(count);
    for (int row = 0; row < count; ++row) {
        const Employee& e = employeeAt(row);
        // Names are trimmed views into the employee, so the list must not change while the index
        // holds them.
        const QStringView name = QStringView(e.name).trimmed();
        if (name.isEmpty())
            problems.append({row, EmployeeField::Name, QStringLiteral("姓名不能为空")});
        else if (e.employedOn(today)) {
            // With rows 0 and 2 both employed and named A, row 2 gets the problem, naming 第 1 行.
            if (const int earlier = names.claim(name, row); earlier >= 0)
                problems.append(
                    {row, EmployeeField::Name,
                     QStringLiteral("在职员工中已有“%1”（第 %2 行）").arg(name).arg(earlier + 1)});
        }
        const QStringView staff = QStringView(e.staffNumber).trimmed();
        if (!staff.isEmpty()) {
            if (const int earlier = staffNumbers.claim(staff, row); earlier >= 0)
                problems.append(
                    {row, EmployeeField::StaffNumber, clashText(EmployeeField::StaffNumber, staff, earlier)});
        }
        const QStringView clock = QStringView(e.clockNumber).trimmed();
        if (!clock.isEmpty()) {
            if (const int earlier = clockNumbers.claim(clock, row); earlier >= 0)
                problems.append(
                    {row, EmployeeField::ClockNumber, clashText(EmployeeField::ClockNumber, clock, earlier)});
        }
        // Both date checks need both dates set; leaving on the hiring day, or starting work on it,
        // is allowed.
        if (e.hired.isValid() && e.left.isValid() && e.left < e.hired)
            problems.append({row, EmployeeField::Left, QStringLiteral("离职日期早于入职日期")});
        if (e.startedWork.isValid() && e.hired.isValid() && e.startedWork > e.hired)
            problems.append({row, EmployeeField::StartedWork, QStringLiteral("参加工作日期晚于入职日期")});
    }
    return problems;
}

} // namespace

QVector<EmployeeProblem> CheckEmployees(const Employees& employees, const QDate& today)
{
    // The lambda returns a reference, so each row's employee is read in place, not copied.
    return checkEmployees(
        employees.size(), [&employees](int row) -> const Employee& { return employees.at(row); }, today);
}

QVector<EmployeeProblem> CheckEmployees(const QVector<const Employee*>& employees, const QDate& today)
{
    return checkEmployees(
        employees.size(), [&employees](int row) -> const Employee& { return *employees.at(row); }, today);
}

} // namespace vantrel
