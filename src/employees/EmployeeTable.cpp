/*
 * Exposes an editable copy of the employee list as a Qt table model. Every change goes through
 * setEmployees, appendEmployee, removeEmployee, swapEmployees or setField. Each then calls
 * checkAgain, which reruns CheckEmployees, rebuilds the problem message per cell, repaints the
 * cells marked before or now, and emits problemsChanged. edited is emitted only for the four
 * editing calls, not for setEmployees or setToday. DepartmentsOf and RenamesOf are free helpers
 * over plain lists.
 */
#include "employees/EmployeeTable.h"

#include <QBrush>
#include <QColor>

namespace vantrel
{
namespace
{

const QColor ProblemBackground(255, 205, 205);
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

quint64 cellKey(int row, int column)
{
    // Packs the row into the high 32 bits and the column into the low: row 2, column 3 gives (2 <<
    // 32) | 3. checkAgain unpacks it the same way.
    return (quint64(quint32(row)) << 32) | quint32(column);
}

QDate& dateField(Employee& employee, EmployeeField field)
{
    switch (field) {
    case EmployeeField::Hired:
        return employee.hired;
    case EmployeeField::StartedWork:
        return employee.startedWork;
    default:
        // Reached only for Left among date fields; callers pass date fields here only after
        // isDateField.
        return employee.left;
    }
}

QString& textField(Employee& employee, EmployeeField field)
{
    switch (field) {
    case EmployeeField::StaffNumber:
        return employee.staffNumber;
    case EmployeeField::Department:
        return employee.department;
    case EmployeeField::ClockNumber:
        return employee.clockNumber;
    case EmployeeField::Note:
        return employee.note;
    default:
        // Name falls to the default, as do any date fields passed here.
        return employee.name;
    }
}

// Who the employee is through a rename: the stored row, else the book's provisional number; 0 for
// an employee added in the editor.
qint64 identityOf(const Employee& employee)
{
    // A stored id is used as is; otherwise the provisional number is negated, so provisional 7
    // gives -7 and never equals stored id 7.
    return employee.id ? employee.id : -qint64(employee.provisional);
}

} // namespace

EmployeeTable::EmployeeTable(QObject* parent) : QAbstractTableModel(parent) {}

void EmployeeTable::setToday(const QDate& today)
{
    m_today = today;
    // today decides who is employed, so a new day can change the name clashes.
    checkAgain();
}

void EmployeeTable::setEmployees(const Employees& employees)
{
    beginResetModel();
    m_employees = employees;
    endResetModel();
    // A reset repaints everything, but checkAgain must still rebuild m_problemAt for the new rows.
    checkAgain();
}

int EmployeeTable::columnOf(EmployeeField field)
{
    for (int column = 0; column < ColumnCount; ++column) {
        if (Columns[column] == field)
            return column;
    }
    // Gives -1 for a field not in Columns.
    return -1;
}

bool EmployeeTable::isDateField(EmployeeField field)
{
    return field == EmployeeField::Hired || field == EmployeeField::StartedWork ||
           field == EmployeeField::Left;
}

QString EmployeeTable::problemAt(int row, int column) const
{
    return m_problemAt.value(cellKey(row, column));
}

int EmployeeTable::appendEmployee(const Employee& employee)
{
    const int row = m_employees.size();
    beginInsertRows({}, row, row);
    m_employees.append(employee);
    endInsertRows();
    checkAgain();
    emit edited();
    return row;
}

void EmployeeTable::removeEmployee(int row)
{
    if (row < 0 || row >= m_employees.size())
        return;
    beginRemoveRows({}, row, row);
    m_employees.removeAt(row);
    endRemoveRows();
    checkAgain();
    emit edited();
}

void EmployeeTable::swapEmployees(int row, int other)
{
    // Out-of-range rows and a swap with itself are ignored without signals.
    if (row == other || row < 0 || other < 0 || row >= m_employees.size() || other >= m_employees.size())
        return;
    std::swap(m_employees[row], m_employees[other]);
    // The range covers every row between the two, since dataChanged takes a rectangle.
    emit dataChanged(index(std::min(row, other), 0), index(std::max(row, other), ColumnCount - 1));
    checkAgain();
    emit edited();
}

bool EmployeeTable::setField(int row, EmployeeField field, const QVariant& value)
{
    if (row < 0 || row >= m_employees.size())
        return false;
    Employee changed = m_employees.at(row);
    if (isDateField(field))
        dateField(changed, field) = value.toDate();
    else
        textField(changed, field) = value.toString().trimmed();
    // An unchanged value returns true without signals, so edited is not emitted.
    if (changed == m_employees.at(row))
        return true;
    m_employees[row] = changed;
    const QModelIndex cell = index(row, columnOf(field));
    emit dataChanged(cell, cell);
    checkAgain();
    emit edited();
    return true;
}

void EmployeeTable::checkAgain()
{
    // The old marks are kept so that cells whose problem has gone are repainted too.
    QHash<quint64, QString> before;
    before.swap(m_problemAt);
    m_problems = CheckEmployees(m_employees, m_today);
    for (const EmployeeProblem& problem : std::as_const(m_problems)) {
        QString& message = m_problemAt[cellKey(problem.row, columnOf(problem.field))];
        // Several problems landing on one cell are joined one per line for the tooltip.
        message = message.isEmpty() ? problem.message : message + QLatin1Char('\n') + problem.message;
    }
    // Cells marked before or now are painted again.
    for (const QHash<quint64, QString>* marks : {&before, &m_problemAt}) {
        for (auto it = marks->constBegin(); it != marks->constEnd(); ++it) {
            const QModelIndex cell = index(int(it.key() >> 32), int(it.key() & 0xffffffffu));
            // After a removal, the old marks can name rows past the end; index() gives an invalid
            // cell for them, and they are skipped.
            if (cell.isValid())
                emit dataChanged(cell, cell, {Qt::BackgroundRole, Qt::ToolTipRole});
        }
    }
    emit problemsChanged();
}

QVariant EmployeeTable::fieldValue(const Employee& employee, EmployeeField field) const
{
    // The copy is needed because dateField and textField take a non-const Employee.
    Employee copy = employee;
    if (isDateField(field))
        return dateField(copy, field);
    return textField(copy, field);
}

int EmployeeTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_employees.size());
}

int EmployeeTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EmployeeTable::data(const QModelIndex& index, int role) const
{
    // The row bound is rechecked because the index may be older than the current list.
    if (!index.isValid() || index.row() >= m_employees.size())
        return {};
    const EmployeeField field = fieldOf(index.column());
    const QVariant value = fieldValue(m_employees.at(index.row()), field);
    switch (role) {
    case Qt::DisplayRole:
        // An invalid date displays as empty text; EditRole gives the QDate itself to the editor.
        return isDateField(field) ? QVariant(value.toDate().toString(DateFormat)) : value;
    case Qt::EditRole:
        return value;
    case Qt::BackgroundRole:
        if (m_problemAt.contains(cellKey(index.row(), index.column())))
            return QBrush(ProblemBackground);
        return {};
    case Qt::ToolTipRole: {
        const QString problem = problemAt(index.row(), index.column());
        return problem.isEmpty() ? QVariant() : QVariant(problem);
    }
    default:
        return {};
    }
}

QVariant EmployeeTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= ColumnCount)
        return {};
    return EmployeeFieldTitle(fieldOf(section));
}

Qt::ItemFlags EmployeeTable::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool EmployeeTable::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return setField(index.row(), fieldOf(index.column()), value);
}

QStringList DepartmentsOf(const Employees& employees)
{
    QStringList departments;
    for (const Employee& employee : employees) {
        // Departments keep the order they are first met in; the duplicate check is exact and
        // case-sensitive.
        if (!employee.department.isEmpty() && !departments.contains(employee.department))
            departments.append(employee.department);
    }
    return departments;
}

QVector<EmployeeRename> RenamesOf(const Employees& expected, const Employees& employees)
{
    QHash<qint64, QString> before;
    for (const Employee& employee : expected) {
        // Employees added in the editor (identity 0) cannot be followed through a rename and are
        // left out.
        if (identityOf(employee) != 0)
            before.insert(identityOf(employee), employee.name);
    }
    QVector<EmployeeRename> renames;
    for (const Employee& employee : employees) {
        const auto found = before.constFind(identityOf(employee));
        // Only employees present in `expected` whose name differs become a rename; new and removed
        // ones give none.
        if (identityOf(employee) != 0 && found != before.constEnd() && *found != employee.name)
            renames.append({*found, employee.name});
    }
    return renames;
}

} // namespace vantrel
