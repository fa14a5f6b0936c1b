/*
 * Reads and stores the employee list in table `employees`, keeping the roster text and the
 * attendance records of renamed employees in step with it. StoreEmployeeChange checks the list
 * against the employee rules, opens a write and calls storeChange. storeChange locks the list on
 * Postgres, rereads it and refuses the change as a conflict when it differs from the list the
 * change was based on. It then deletes removed rows, moves the records of renamed employees,
 * clears changed numbers, inserts or updates rows with their list position and rebuilds the roster
 * text. History is written before the commit, and any failure rolls the whole write back.
 */
#include "store/EmployeeStore.h"

#include "history/ChangeHistory.h"
#include "history/HistoryStore.h"
#include "history/MovedDaysHistory.h"

#include "employees/EmployeeRules.h"
#include "roster/RosterStore.h"
#include "store/DateText.h"
#include "store/EmployeeRecords.h"
#include "store/FirstRowText.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/SqliteRows.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

// The first-row text that holds the roster; it is rewritten after every stored change and read
// once to seed a new table.
const FirstRowText RosterRow{QStringLiteral("namess"), QStringLiteral("namelists")};

// Returned, with the conflict flag set, when the stored list differs from the one the change was
// made against or the change names ids that do not fit it.
const QString ChangedElsewhereText = QStringLiteral("员工档案已在别处被修改，请在重新读取后再改");

// Where a renamed employee's records wait while several renames are stored, so that two people
// who swap names do not meet; no person can have it (it starts with a control character).
QString WaitingName(int n)
{
    // Each rename in one change gets its own index, so the waiting names of one change never
    // collide.
    return QStringLiteral("\u0001vantrel-rename-%1").arg(n);
}

// The column order is the one employeeOfRow reads by index; rows come in list order, with ties
// broken by id.
const QString SelectSql =
    QStringLiteral("SELECT id, name, staff_no, department, clock_no, hired, started_work, "
                   "left_on, note FROM employees ORDER BY list_order, id");
// The placeholders follow rowValues; UpdateSql takes the same nine values plus the id as the
// tenth.
const QString InsertSql =
    QStringLiteral("INSERT INTO employees (name, staff_no, department, clock_no, hired, "
                   "started_work, left_on, note, list_order) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString UpdateSql =
    QStringLiteral("UPDATE employees SET name = ?, staff_no = ?, department = ?, clock_no = ?, "
                   "hired = ?, started_work = ?, left_on = ?, note = ?, list_order = ? "
                   "WHERE id = ?");

// One employee from a row of SelectSql, `text(column)` giving a column's value as text.
template <typename TextOf> Employee employeeOfRow(const TextOf& text)
{
    Employee employee;
    employee.id = text(0).toLongLong();
    employee.name = text(1);
    employee.staffNumber = text(2);
    employee.department = text(3);
    employee.clockNumber = text(4);
    employee.hired = DateOfText(text(5));
    employee.startedWork = DateOfText(text(6));
    employee.left = DateOfText(text(7));
    employee.note = text(8);
    return employee;
}

// The employees straight through SQLite's calls: read at every start, where a QVariant for each
// of their values shows.
bool readThroughSqlite(QSqlDatabase db, Employees* employees, QString* error)
{
    SqliteRows rows;
    if (!rows.start(db, SelectSql.toUtf8(), {}, error))
        return false;
    const auto text = [&rows](int column) {
        const QByteArrayView value = rows.utf8(column);
        // An empty value, whether NULL or empty text, becomes a null QString.
        return value.isEmpty() ? QString() : QString::fromUtf8(value);
    };
    Employees read;
    while (rows.next())
        read.append(employeeOfRow(text));
    // Failure is checked after the loop; `employees` is replaced only when every row was read.
    if (rows.failed(error))
        return false;
    *employees = std::move(read);
    return true;
}

QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// An empty text is stored as NULL, so that the unique indexes skip numbers not set.
QVariant optionalText(const QString& text)
{
    return text.isEmpty() ? nullText() : QVariant(text);
}

QVariant dateValue(const QDate& date)
{
    return date.isValid() ? QVariant(DateKeyOf(date)) : nullText();
}

QVariantList rowValues(const Employee& employee, int order)
{
    // `order` is the employee's place in the list and is stored as list_order, which SelectSql
    // sorts by.
    return {employee.name,
            optionalText(employee.staffNumber),
            optionalText(employee.department),
            optionalText(employee.clockNumber),
            dateValue(employee.hired),
            dateValue(employee.startedWork),
            dateValue(employee.left),
            optionalText(employee.note),
            order};
}

bool run(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error)
{
    QSqlError failure;
    return RunSql(db, sql, values, &failure) ? true : Fail(error, DescribeSqlError(failure));
}

// Keeps another writer of the server out from reading the list until this change is stored (on
// SQLite the write transaction holds the file's lock already).
bool lockList(QSqlDatabase db, QString* error)
{
    return EngineOf(db) != StoreEngine::Postgres ||
           run(db, QStringLiteral("LOCK TABLE employees IN SHARE ROW EXCLUSIVE MODE"), {}, error);
}

// Ids that the list gives twice, or that are not stored, cannot be matched.
bool checkIds(const Employees& employees, const QHash<qint64, Employee>& stored, QString* error)
{
    QSet<qint64> seen;
    for (const Employee& employee : employees) {
        // Id 0 marks a new employee, which has no stored row to match.
        if (employee.id == 0)
            continue;
        if (!stored.contains(employee.id) || seen.contains(employee.id))
            return Fail(error, ChangedElsewhereText);
        seen.insert(employee.id);
    }
    return true;
}

// Every rename the change makes: those of the moves, then those of stored rows given another name.
QVector<std::pair<QString, QString>> renamesOf(const EmployeeChange& change,
                                               const QHash<qint64, Employee>& stored)
{
    QVector<std::pair<QString, QString>> renames = change.moves;
    for (const Employee& employee : change.employees) {
        // Example: stored id 5 named A and given as B adds (A, B) after the moves; checkIds has
        // already made sure that id 5 is stored.
        if (employee.id && stored.value(employee.id).name != employee.name)
            renames.append({stored.value(employee.id).name, employee.name});
    }
    return renames;
}

// Moves the records of every renamed employee; with several renames through a waiting name each,
// so that a chain or a swap of names lands every record with its person.
bool moveRecords(QSqlDatabase db, const QVector<std::pair<QString, QString>>& renames, QString* error)
{
    // One rename needs no waiting name. For a swap A to B and B to A, the first pass moves A's
    // records to waiting name 0 and B's to 1, and the second moves 0 to B and 1 to A. Moved
    // directly, A's days would be merged into B's and then all of them moved back to A.
    if (renames.size() == 1)
        return MoveEmployeeRecords(db, renames.first().first, renames.first().second, error);
    for (int n = 0; n < renames.size(); ++n) {
        if (!MoveEmployeeRecords(db, renames[n].first, WaitingName(n), error))
            return false;
    }
    for (int n = 0; n < renames.size(); ++n) {
        if (!MoveEmployeeRecords(db, WaitingName(n), renames[n].second, error))
            return false;
    }
    return true;
}

// Moves the records (moveRecords) and records each day that left one name or joined another.
bool moveRenamedRecords(QSqlDatabase db, const QVector<std::pair<QString, QString>>& renames, QString* error)
{
    if (renames.isEmpty())
        return true;
    QStringList names;
    for (const auto& [from, to] : renames)
        names << from << to;
    MovedDaysHistory history;
    QSqlError failure;
    // The days of every name involved are read before the move so that writeAfter can record which
    // days left or joined a name.
    if (!history.readBefore(db, names, &failure))
        return Fail(error, DescribeSqlError(failure));
    return moveRecords(db, renames, error) && (history.writeAfter(db, HistoryKinds::Employee, &failure) ||
                                               Fail(error, DescribeSqlError(failure)));
}

// Lets go of the numbers of changed rows first, so that two people may swap 工号 or 考勤号.
bool releaseNumbers(QSqlDatabase db, const Employees& employees, const QHash<qint64, Employee>& stored,
                    QString* error)
{
    for (const Employee& employee : employees) {
        const Employee before = stored.value(employee.id);
        // Only stored rows whose staff or clock number changes are cleared; new rows have id 0 and
        // are skipped. Example: if X holds 1 and Y holds 2 and they swap, X being given 2 while Y
        // still holds it would break the unique index.
        if (employee.id &&
            (before.staffNumber != employee.staffNumber || before.clockNumber != employee.clockNumber) &&
            !run(db, QStringLiteral("UPDATE employees SET staff_no = NULL, clock_no = NULL WHERE id = ?"),
                 {employee.id}, error))
            return false;
    }
    return true;
}

bool writeRows(QSqlDatabase db, const Employees& employees, const Employees& stored, QString* error)
{
    QHash<qint64, int> storedOrder;
    for (int n = 0; n < stored.size(); ++n)
        storedOrder.insert(stored[n].id, n);
    for (int n = 0; n < employees.size(); ++n) {
        const Employee& employee = employees[n];
        if (employee.id == 0) {
            if (!run(db, InsertSql, rowValues(employee, n), error))
                return false;
            continue;
        }
        // checkIds has made sure the id is stored, so `before` is its real place; a row in the
        // same place with equal values is not written again.
        const int before = storedOrder.value(employee.id);
        if (before == n && stored[before] == employee)
            continue;
        if (!run(db, UpdateSql, rowValues(employee, n) << employee.id, error))
            return false;
    }
    return true;
}

bool deleteRemoved(QSqlDatabase db, const Employees& employees, const Employees& stored, QString* error)
{
    QSet<qint64> kept;
    for (const Employee& employee : employees)
        kept.insert(employee.id);
    for (const Employee& employee : stored) {
        if (!kept.contains(employee.id) &&
            !run(db, QStringLiteral("DELETE FROM employees WHERE id = ?"), {employee.id}, error))
            return false;
    }
    return true;
}

bool writeRosterText(QSqlDatabase db, const QString& text, QString* error)
{
    qint64 id = 0;
    QString stored;
    // The row's id is read first so that the roster text is stored into that same row.
    return ReadFirstRowText(db, RosterRow, &id, &stored, error) &&
           StoreFirstRowText(db, RosterRow, id, text, error);
}

bool storeChange(QSqlDatabase db, const EmployeeChange& change, const QDate& today, bool* conflict,
                 QString* error)
{
    Employees stored;
    // The lock comes before the read, so the list compared here cannot change before the commit.
    if (!lockList(db, error) || !ReadEmployees(db, &stored, error))
        return false;
    // The whole stored list, order included, must equal the list the change was made against; any
    // difference means another writer stored a change in between.
    if (stored != change.expected) {
        *conflict = true;
        return Fail(error, ChangedElsewhereText);
    }
    QHash<qint64, Employee> byId;
    for (const Employee& employee : std::as_const(stored))
        byId.insert(employee.id, employee);
    if (!checkIds(change.employees, byId, error)) {
        *conflict = true;
        return false;
    }
    // The order matters: removed rows go first, freeing their numbers for others; numbers are
    // released before rows take their new ones; the roster is rebuilt from the final list.
    return deleteRemoved(db, change.employees, stored, error) &&
           moveRenamedRecords(db, renamesOf(change, byId), error) &&
           releaseNumbers(db, change.employees, byId, error) &&
           writeRows(db, change.employees, stored, error) &&
           writeRosterText(db, RosterTextOf(change.employees, today), error);
}

} // namespace

bool CreateEmployeeTable(QSqlDatabase db, QSqlError* error)
{
    const StoreEngine engine = EngineOf(db);
    const QString text = TextColumnSql(engine);
    const QString table =
        QStringLiteral("CREATE TABLE employees (%1, name %2 NOT NULL, staff_no %2, department %2, "
                       "clock_no %2, hired %2, started_work %2, left_on %2, note %2, "
                       "list_order INTEGER NOT NULL)")
            .arg(IdColumnSql(engine), text);
    // The unique indexes are partial, so any number of employees may leave a number unset (NULL),
    // while a number that is set belongs to one employee only.
    if (!RunSql(db, table, {}, error) ||
        !RunSql(
            db,
            QStringLiteral(
                "CREATE UNIQUE INDEX employees_staff_no ON employees(staff_no) WHERE staff_no IS NOT NULL"),
            {}, error) ||
        !RunSql(
            db,
            QStringLiteral(
                "CREATE UNIQUE INDEX employees_clock_no ON employees(clock_no) WHERE clock_no IS NOT NULL"),
            {}, error))
        return false;
    qint64 id = 0;
    QString roster;
    QString reason;
    // A failure to read the roster becomes a statement error that carries the reason text.
    if (!ReadFirstRowText(db, RosterRow, &id, &roster, &reason)) {
        *error = QSqlError(reason, {}, QSqlError::StatementError);
        return false;
    }
    // The new table is seeded with the roster's names, duplicates dropped and order kept, each
    // with only a name and its place as list_order.
    const QStringList names = NamesWithoutEmployee({}, RosterNames(roster));
    for (int n = 0; n < names.size(); ++n) {
        Employee employee;
        employee.name = names[n];
        if (!RunSql(db, InsertSql, rowValues(employee, n), error))
            return false;
    }
    return true;
}

bool ReadEmployees(QSqlDatabase db, Employees* employees, QString* error)
{
    // Without SqliteRows the rows come through QSqlQuery, where a NULL column reads as empty text.
    if (SqliteRows::availableOn(db))
        return readThroughSqlite(db, employees, error);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QSqlError failure;
    if (!RunSql(query, SelectSql, {}, &failure))
        return Fail(error, DescribeSqlError(failure));
    const auto text = [&query](int column) { return query.value(column).toString(); };
    Employees read;
    while (query.next())
        read.append(employeeOfRow(text));
    *employees = std::move(read);
    return true;
}

QString RosterTextOf(const Employees& employees, const QDate& today)
{
    QString text;
    for (const Employee& employee : employees) {
        if (employee.employedOn(today))
            text += employee.name + RosterLineBreak;
    }
    return text;
}

QStringList NamesWithoutEmployee(const Employees& employees, const QStringList& rosterNames)
{
    QSet<QString> known;
    for (const Employee& employee : employees)
        known.insert(employee.name);
    QStringList missing;
    for (const QString& name : rosterNames) {
        // Example: employees {A} and roster A, B, B, C give B, C; names already known or already
        // taken are skipped, and roster order is kept.
        if (!known.contains(name)) {
            known.insert(name);
            missing.append(name);
        }
    }
    return missing;
}

bool StoreEmployeeChange(QSqlDatabase db, const EmployeeChange& change, const QDate& today, bool* conflict,
                         QString* error)
{
    bool changedElsewhere = false;
    // `conflict` may be null; when it is given, it stays false unless the store failed because the
    // list was changed elsewhere.
    if (conflict)
        *conflict = false;
    const QVector<EmployeeProblem> problems = CheckEmployees(change.employees, today);
    // A list that breaks an employee rule is refused with its first problem before any write
    // begins.
    if (!problems.isEmpty())
        return Fail(error, problems.first().message);
    QSqlError failure;
    if (!BeginWrite(db, &failure))
        return Fail(error, DescribeSqlError(failure));
    QString reason;
    if (storeChange(db, change, today, &changedElsewhere, &reason)) {
        // The employee history (the expected list against the new one) and then the history staged
        // during the change go into the same write before the commit.
        if (WriteHistory(db, EmployeeHistory(change.expected, change.employees), &failure) &&
            WriteStagedHistory(db, &failure) && CommitWrite(db, &failure))
            return true;
        reason = DescribeSqlError(failure);
    }
    // Every failure after BeginWrite rolls back the whole write, record moves included.
    RollbackWrite(db);
    if (conflict)
        *conflict = changedElsewhere;
    return Fail(error, reason);
}

} // namespace vantrel
