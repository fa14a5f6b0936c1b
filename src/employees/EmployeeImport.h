#pragma once

// Bringing a list of employees in from a table (tables/TableFile): the columns mapped to the
// employee's fields, guessed from the header row and remembered per kind of file; then a plan of
// what the file would change - which rows add an employee, which update one, which have a problem
// and why. Nothing is stored by the plan: its result list is stored in one change through the book
// (AttendanceBook::changeEmployees) once the user confirms. Widget-free.

#include "employees/Employee.h"
#include "employees/EmployeeRules.h"
#include "tables/Table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

namespace vantrel
{

constexpr int EmployeeFieldCount = 8;
constexpr int NoColumn = -1;

// Which column of the file holds each field; NoColumn for a field the file does not give.
struct EmployeeColumns {
    std::array<int, EmployeeFieldCount> columns{NoColumn, NoColumn, NoColumn, NoColumn,
                                                NoColumn, NoColumn, NoColumn, NoColumn};

    bool operator==(const EmployeeColumns& other) const = default;
    int column(EmployeeField field) const { return columns[size_t(field)]; }
    void setColumn(EmployeeField field, int column) { columns[size_t(field)] = column; }
    // The name must come from somewhere.
    bool isUsable() const { return column(EmployeeField::Name) != NoColumn; }

    // A short text for the window's settings ("name=0;staff=2;…") and back; false for a text that
    // is not one (`columns` untouched).
    QString toText() const;
    static bool fromText(const QString& text, EmployeeColumns* columns);
};

// The row of `table` that holds the column titles: its first row that is not empty; -1 for an
// empty table.
int EmployeeHeaderRow(const Table& table);

// The texts of the header row (empty for an empty table).
QStringList EmployeeHeaderTexts(const Table& table);

// A mapping guessed from the header texts: 姓名, 工号, 部门, 考勤号, 入职日期, 参加工作日期, 离职日期,
// 备注 and their usual variants (员工姓名, 职工号, 员工编号, 所属部门, 卡号, 入职时间, …).
EmployeeColumns GuessEmployeeColumns(const QStringList& headers);

// The kind of a file, as the key its mapping is remembered under (local/ColumnMemory): the header
// texts as the guess reads them (no spaces, colons or bracketed hints, lower case, no empty
// columns at the end), so a file laid out like an earlier one gets that one's mapping.
QStringList EmployeeFileKind(const QStringList& headers);

// Reads a cell as a date: a cell the file stores as a date, a spreadsheet serial number, or a text
// 2026-03-01, 2026/3/1, 2026.3.1, 2026年3月1日 or 20260301. An empty cell is a null date (true);
// anything else is false.
bool EmployeeDateOf(const TableCell& cell, QDate* date);

enum class EmployeeImportAction { Add, Update, Unchanged };

// A row of the file that can be taken, and what it does.
struct EmployeeImportRow {
    int line = 0; // as the user sees it in the file
    EmployeeImportAction action = EmployeeImportAction::Add;
    int index = -1; // the employee's position in the plan's result

    bool operator==(const EmployeeImportRow& other) const = default;
};

// A row of the file that is left out, and why.
struct EmployeeImportProblem {
    int line = 0; // as the user sees it in the file; 0 for a problem of the list as it is stored
    EmployeeField field = EmployeeField::Name;
    QString reason; // Chinese, for the user

    bool operator==(const EmployeeImportProblem& other) const = default;
};

struct EmployeeImportPlan {
    Employees expected; // the list the plan was made on (for the book's check that nothing changed)
    Employees result;   // that list with the file's rows added and updated, in list order
    QVector<EmployeeImportRow> rows;
    QVector<EmployeeImportProblem> problems; // in file order
    int added = 0;
    int updated = 0;
    int unchanged = 0;

    // Something to store.
    bool changes() const { return added + updated > 0; }
};

// What importing `table` (its header row and the rows below it) through `columns` would make of
// `existing`. Each row updates the employee with the same 工号, else the one with the same name (one
// employed now before one who has left), else adds one at the end. Mapped cells replace the field
// (an empty cell clears it); unmapped fields keep what the employee has. A row with an empty name,
// a date that cannot be read, the same person as an earlier row, or that would break the list's
// rules (CheckEmployees on `today`) is left out and listed with its line and reason; the result
// holds only rows without a problem, so it can be stored as it is.
EmployeeImportPlan PlanEmployeeImport(const Table& table, const EmployeeColumns& columns,
                                      const Employees& existing, const QDate& today);

} // namespace vantrel
