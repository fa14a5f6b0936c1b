#pragma once

// The list of employees being edited in 员工档案, as a table model: one row per employee in list
// order, one column per field. Every change checks the list again (CheckEmployees), and each
// problem is shown at its cell: a marked background and the message as the tooltip. Dates are
// edited as QDate (an invalid date clears the field). Widget-free.

#include "employees/EmployeeRules.h"

#include <QAbstractTableModel>
#include <QHash>

namespace vantrel
{

class EmployeeTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The columns in the order shown.
    static constexpr EmployeeField Columns[] = {EmployeeField::Name,       EmployeeField::StaffNumber,
                                                EmployeeField::Department, EmployeeField::ClockNumber,
                                                EmployeeField::Hired,      EmployeeField::StartedWork,
                                                EmployeeField::Left,       EmployeeField::Note};
    static constexpr int ColumnCount = int(std::size(Columns));

    explicit EmployeeTable(QObject* parent = nullptr);

    // The day that decides who is employed now (the rule of unique names, the 在职 filter).
    void setToday(const QDate& today);
    const QDate& today() const { return m_today; }

    // Replaces the list shown (the stored one, after a store or a change made elsewhere).
    void setEmployees(const Employees& employees);
    const Employees& employees() const { return m_employees; }

    static int columnOf(EmployeeField field);
    static EmployeeField fieldOf(int column) { return Columns[column]; }
    static bool isDateField(EmployeeField field);

    // The problems of the list as it is now, in list order.
    const QVector<EmployeeProblem>& problems() const { return m_problems; }
    // The message at a cell; empty when the cell has no problem.
    QString problemAt(int row, int column) const;

    // Appends an employee (empty unless given) and returns its row.
    int appendEmployee(const Employee& employee = {});
    void removeEmployee(int row);
    // Exchanges two rows.
    void swapEmployees(int row, int other);
    // Changes one field of a row (a value as setData takes it).
    bool setField(int row, EmployeeField field, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The list was changed by an edit (not by setEmployees).
    void edited();
    // The problems were checked again.
    void problemsChanged();

private:
    void checkAgain();
    QVariant fieldValue(const Employee& employee, EmployeeField field) const;

    Employees m_employees;
    QDate m_today;
    QVector<EmployeeProblem> m_problems;
    QHash<quint64, QString> m_problemAt; // by row and column
};

// The departments named in the list, each once, in the order they first appear.
QStringList DepartmentsOf(const Employees& employees);

// A stored employee whose name a change gives another.
struct EmployeeRename {
    QString from;
    QString to;
};
// The renames from `expected` to `employees` of the stored employees (matched by id) and of those
// the book holds unstored (matched by their provisional number).
QVector<EmployeeRename> RenamesOf(const Employees& expected, const Employees& employees);

} // namespace vantrel
