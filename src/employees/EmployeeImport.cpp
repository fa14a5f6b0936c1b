// The plan of a list import: what each row of the file does to the list, and which rows are left
// out and why.

#include "employees/EmployeeImport.h"

#include "employees/TextKey.h"

#include "tables/XlsxReader.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace vantrel
{

namespace
{

constexpr std::array DateFields = {EmployeeField::Hired, EmployeeField::StartedWork, EmployeeField::Left};

// A row of the file taken into the result, with what it replaced.
struct TakenRow {
    int line = 0;
    int index = -1; // in the result
    bool added = false;
    Employee before;
};

bool isDateField(EmployeeField field)
{
    return std::find(DateFields.begin(), DateFields.end(), field) != DateFields.end();
}

// The cell's text, trimmed; a text the program's CSV files wrote with an apostrophe before it, so
// that a spreadsheet does not take it for a formula, without the apostrophe.
QString cellText(const TableRow& row, const EmployeeColumns& columns, EmployeeField field)
{
    const int column = columns.column(field);
    if (column < 0 || column >= row.cells.size())
        return {};
    const QString& cell = row.cells[column].text;
    // Most cells have nothing to trim: then the text is shared, not looked over by trimmed().
    QString text =
        cell.isEmpty() || (!cell.front().isSpace() && !cell.back().isSpace()) ? cell : cell.trimmed();
    // at(), not [], so that the text shared with the table is not copied
    if (text.size() > 1 && text.at(0) == u'\'' && QStringView(u"=+-@").contains(text.at(1)))
        text.remove(0, 1);
    return text;
}

// The cell at `column` without a copy of it; an empty one past the row's end.
const TableCell& cellAt(const TableRow& row, int column)
{
    static const TableCell Empty;
    return column >= 0 && column < row.cells.size() ? row.cells[column] : Empty;
}

void setText(Employee* employee, EmployeeField field, QString text)
{
    switch (field) {
    case EmployeeField::Name:
        employee->name = std::move(text);
        break;
    case EmployeeField::StaffNumber:
        employee->staffNumber = std::move(text);
        break;
    case EmployeeField::Department:
        employee->department = std::move(text);
        break;
    case EmployeeField::ClockNumber:
        employee->clockNumber = std::move(text);
        break;
    case EmployeeField::Note:
        employee->note = std::move(text);
        break;
    default:
        break;
    }
}

void setDate(Employee* employee, EmployeeField field, const QDate& date)
{
    if (field == EmployeeField::Hired)
        employee->hired = date;
    else if (field == EmployeeField::StartedWork)
        employee->startedWork = date;
    else if (field == EmployeeField::Left)
        employee->left = date;
}

// The row's values over `employee`; false, with the problem, for a date that cannot be read.
bool applyRow(const TableRow& row, const EmployeeColumns& columns, Employee* employee,
              EmployeeImportProblem* problem)
{
    for (int f = 0; f < EmployeeFieldCount; ++f) {
        const auto field = EmployeeField(f);
        if (columns.column(field) == NoColumn)
            continue;
        if (!isDateField(field)) {
            setText(employee, field, cellText(row, columns, field));
            continue;
        }
        QDate date;
        if (!EmployeeDateOf(cellAt(row, columns.column(field)), &date)) {
            *problem = {row.line, field,
                        QStringLiteral("%1“%2”不是日期")
                            .arg(EmployeeFieldTitle(field), cellText(row, columns, field))};
            return false;
        }
        setDate(employee, field, date);
    }
    return true;
}

// Where the existing employees are found by 工号 and by name.
struct ExistingIndex {
    QHash<TextKey, int> byStaff;
    QHash<TextKey, int> employedByName;
    QHash<TextKey, int> formerByName; // the last of them

    ExistingIndex(const Employees& existing, const QDate& today)
    {
        byStaff.reserve(existing.size());
        employedByName.reserve(existing.size());
        for (int i = 0; i < existing.size(); ++i) {
            const Employee& e = existing[i];
            if (const QStringView staff = QStringView(e.staffNumber).trimmed(); !staff.isEmpty())
                byStaff.insert(TextKey{staff}, i);
            (e.employedOn(today) ? employedByName : formerByName)
                .insert(TextKey{QStringView(e.name).trimmed()}, i);
        }
    }

    // The employee a row with `staff` and `name` updates, or -1.
    int find(const Employees& existing, const QString& staff, const QString& name) const
    {
        if (!staff.isEmpty())
            if (const auto found = byStaff.constFind(TextKey{staff}); found != byStaff.constEnd())
                return *found;
        for (const QHash<TextKey, int>* names : {&employedByName, &formerByName}) {
            const int index = names->value(TextKey{name}, -1);
            // One with another 工号 is another person of the same name.
            if (index >= 0 && (staff.isEmpty() || existing[index].staffNumber.trimmed().isEmpty()))
                return index;
        }
        return -1;
    }
};

// The value a clash on `field` is about, in the employee's own text.
QStringView clashValue(const Employee& e, EmployeeField field)
{
    return QStringView(field == EmployeeField::Name          ? e.name
                       : field == EmployeeField::StaffNumber ? e.staffNumber
                                                             : e.clockNumber)
        .trimmed();
}

// Who a row of the checked list clashes with: the first row holding the same name (among those
// employed), 工号 or 考勤号, found by hash.
class ClashPartners
{
public:
    ClashPartners(const QVector<const Employee*>& checked, const QVector<int>& lines, const QDate& today)
        : m_checked(checked), m_lines(lines)
    {
        for (QHash<TextKey, int>& first : m_first)
            first.reserve(checked.size());
        for (int i = 0; i < checked.size(); ++i) {
            const Employee& e = *checked[i];
            if (e.employedOn(today))
                keepFirst(EmployeeField::Name, e, i);
            keepFirst(EmployeeField::StaffNumber, e, i);
            keepFirst(EmployeeField::ClockNumber, e, i);
        }
    }

    QString reason(int row, EmployeeField field) const
    {
        const QStringView value = clashValue(*m_checked[row], field);
        const int first = m_first[slotOf(field)].value(TextKey{value}, -1);
        QString partner = QStringLiteral("其他员工");
        if (first >= 0 && first < row)
            partner = m_lines[first] > 0 ? QStringLiteral("第 %1 行").arg(m_lines[first])
                                         : QStringLiteral("已有员工“%1”").arg(m_checked[first]->name);
        return QStringLiteral("%1“%2”与%3重复").arg(EmployeeFieldTitle(field), value, partner);
    }

private:
    void keepFirst(EmployeeField field, const Employee& e, int row)
    {
        QHash<TextKey, int>& first = m_first[slotOf(field)];
        const TextKey value{clashValue(e, field)};
        if (first.constFind(value) == first.constEnd())
            first.insert(value, row);
    }

    static int slotOf(EmployeeField field)
    {
        return field == EmployeeField::Name ? 0 : field == EmployeeField::StaffNumber ? 1 : 2;
    }

    const QVector<const Employee*>& m_checked;
    const QVector<int>& m_lines;
    QHash<TextKey, int> m_first[3]; // by name, 工号 and 考勤号: the first row holding each value
};

// The rules checked on the result, with the rows the file did not touch first so that a clash
// between such a row and a row of the file is the file's row's problem. The file's rows with a
// problem are undone and listed; true when there were none.
bool leaveOutClashes(EmployeeImportPlan* plan, QVector<TakenRow>* taken, QSet<int>* undone,
                     const QDate& today)
{
    QHash<int, int> takenAt; // result index -> position in `taken`
    takenAt.reserve(taken->size());
    for (int t = 0; t < taken->size(); ++t)
        if (!undone->contains(t))
            takenAt.insert((*taken)[t].index, t);
    // The result's rows in that order, not copied: the result is left as it is until the check's
    // problems are all seen.
    const Employees& result = plan->result;
    QVector<const Employee*> checked;
    QVector<int> lines;
    QVector<int> origin; // result index of each checked row
    checked.reserve(plan->result.size());
    lines.reserve(plan->result.size());
    origin.reserve(plan->result.size());
    for (int i = 0; i < plan->result.size(); ++i)
        if (!takenAt.contains(i) && i < plan->expected.size()) {
            checked.append(&result[i]);
            lines.append(0);
            origin.append(i);
        }
    for (int t = 0; t < taken->size(); ++t)
        if (!undone->contains(t)) {
            checked.append(&result[(*taken)[t].index]);
            lines.append((*taken)[t].line);
            origin.append((*taken)[t].index);
        }
    bool clean = true;
    QVector<int> undoneNow;                // positions in `taken` whose rows go back to what they were
    std::optional<ClashPartners> partners; // made at the first clash
    for (const EmployeeProblem& problem : CheckEmployees(checked, today)) {
        const int line = lines[problem.row];
        if (line == 0) {
            plan->problems.append({0, problem.field, problem.message});
            continue;
        }
        const int t = takenAt.value(origin[problem.row]);
        if (undone->contains(t))
            continue;
        const bool clash = problem.field == EmployeeField::Name ||
                           problem.field == EmployeeField::StaffNumber ||
                           problem.field == EmployeeField::ClockNumber;
        if (clash && !partners)
            partners.emplace(checked, lines, today);
        const QString reason = clash ? partners->reason(problem.row, problem.field) : problem.message;
        plan->problems.append({line, problem.field, reason});
        undoneNow.append(t);
        undone->insert(t);
        clean = false;
    }
    for (const int t : std::as_const(undoneNow)) {
        const TakenRow& row = (*taken)[t];
        if (!row.added)
            plan->result[row.index] = row.before;
    }
    return clean;
}

// Digits past these (of decimals) are read but not counted into the value.
constexpr int MostDigitsKept = 8;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a date's text from the start, a piece at a time.
class DateReader
{
public:
    explicit DateReader(QStringView text) : m_text(text) {}

    // `least` to `most` digits 0-9 as a number.
    bool digits(int least, int most, int* value)
    {
        int count = 0;
        *value = 0;
        for (; count < most && m_at < m_text.size() && isDigit(m_text[m_at]); ++count, ++m_at) {
            if (count < MostDigitsKept)
                *value = *value * 10 + (m_text[m_at].unicode() - u'0');
        }
        return count >= least;
    }
    // White space and then one of `marks`, and white space after it.
    bool separator(QStringView marks)
    {
        skipSpace();
        if (m_at >= m_text.size() || !marks.contains(m_text[m_at]))
            return false;
        ++m_at;
        skipSpace();
        return true;
    }
    void skipSpace()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }
    bool skip(QChar c)
    {
        const bool there = m_at < m_text.size() && m_text[m_at] == c;
        m_at += there ? 1 : 0;
        return there;
    }
    bool atEnd() const { return m_at == m_text.size(); }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// 2026-03-01, 2026/3/1, 2026.3.1 or 2026年3月1日, with white space around the marks.
bool separatedDate(QStringView text, int* year, int* month, int* day)
{
    DateReader read(text);
    if (!read.digits(4, 4, year) || !read.separator(u"-/.年") || !read.digits(1, 2, month) ||
        !read.separator(u"-/.月") || !read.digits(1, 2, day))
        return false;
    read.skipSpace();
    read.skip(u'日');
    return read.atEnd();
}

// 20260301.
bool compactDate(QStringView text, int* year, int* month, int* day)
{
    DateReader read(text);
    return read.digits(4, 4, year) && read.digits(2, 2, month) && read.digits(2, 2, day) && read.atEnd();
}

// A spreadsheet serial number: one to seven digits, maybe with decimals.
bool isSerialNumber(QStringView text)
{
    DateReader read(text);
    int whole = 0;
    int decimals = 0;
    if (!read.digits(1, 7, &whole))
        return false;
    if (read.skip(u'.') && !read.digits(1, int(text.size()), &decimals))
        return false;
    return read.atEnd();
}

} // namespace

bool EmployeeDateOf(const TableCell& cell, QDate* date)
{
    if (cell.date.isValid()) {
        *date = cell.date;
        return true;
    }
    if (cell.isNumber) {
        *date = SpreadsheetDate(cell.number);
        return date->isValid();
    }
    const QString text = cell.text.trimmed();
    if (text.isEmpty()) {
        *date = QDate();
        return true;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    if (separatedDate(text, &year, &month, &day) || compactDate(text, &year, &month, &day)) {
        *date = QDate(year, month, day);
        return date->isValid();
    }
    if (isSerialNumber(text)) {
        *date = SpreadsheetDate(text.toDouble());
        return date->isValid();
    }
    return false;
}

EmployeeImportPlan PlanEmployeeImport(const Table& table, const EmployeeColumns& columns,
                                      const Employees& existing, const QDate& today)
{
    EmployeeImportPlan plan;
    plan.expected = existing;
    plan.result = existing;
    const int header = EmployeeHeaderRow(table);
    if (header < 0 || !columns.isUsable())
        return plan;
    const ExistingIndex index(existing, today);
    QVector<TakenRow> taken;
    taken.reserve(table.rows.size() - header - 1);
    QHash<int, int> lineOfExisting; // existing index -> the line that updates it
    lineOfExisting.reserve(qMin(existing.size(), table.rows.size()));
    for (int r = header + 1; r < table.rows.size(); ++r) {
        const TableRow& row = table.rows[r];
        if (row.isEmpty())
            continue;
        const QString name = cellText(row, columns, EmployeeField::Name);
        if (name.isEmpty()) {
            plan.problems.append({row.line, EmployeeField::Name, QStringLiteral("姓名为空")});
            continue;
        }
        const QString staff = columns.column(EmployeeField::StaffNumber) == NoColumn
                                  ? QString()
                                  : cellText(row, columns, EmployeeField::StaffNumber);
        const int found = index.find(existing, staff, name);
        if (const auto earlier = found >= 0 ? lineOfExisting.constFind(found) : lineOfExisting.constEnd();
            earlier != lineOfExisting.constEnd()) {
            plan.problems.append(
                {row.line, EmployeeField::Name, QStringLiteral("与第 %1 行是同一名员工").arg(*earlier)});
            continue;
        }
        Employee employee = found >= 0 ? existing[found] : Employee{};
        EmployeeImportProblem problem;
        if (!applyRow(row, columns, &employee, &problem)) {
            plan.problems.append(problem);
            continue;
        }
        if (found >= 0) {
            lineOfExisting.insert(found, row.line);
            taken.append({row.line, found, false, existing[found]});
            plan.result[found] = std::move(employee);
        } else {
            taken.append({row.line, int(plan.result.size()), true, {}});
            plan.result.append(std::move(employee));
        }
    }
    // Each pass undoes at least one row, so this ends.
    QSet<int> undone;
    QVector<EmployeeImportProblem> fileProblems = plan.problems;
    for (;;) {
        plan.problems.clear();
        if (leaveOutClashes(&plan, &taken, &undone, today))
            break;
        for (const EmployeeImportProblem& problem : std::as_const(plan.problems))
            if (problem.line > 0)
                fileProblems.append(problem);
    }
    // The existing list's own problems, if any, once.
    for (const EmployeeImportProblem& problem : std::as_const(plan.problems))
        if (problem.line == 0)
            fileProblems.append(problem);
    plan.problems = fileProblems;
    std::stable_sort(
        plan.problems.begin(), plan.problems.end(),
        [](const EmployeeImportProblem& a, const EmployeeImportProblem& b) { return a.line < b.line; });

    // Added rows left out leave the result; the rest are counted.
    // The employees are moved over, not copied: the plan's working list is done with.
    Employees result;
    result.reserve(plan.result.size());
    for (qsizetype i = 0; i < existing.size(); ++i)
        result.append(std::move(plan.result[i]));
    for (int t = 0; t < taken.size(); ++t) {
        const TakenRow& row = taken[t];
        if (undone.contains(t))
            continue;
        EmployeeImportRow done{row.line, EmployeeImportAction::Add, row.index};
        if (row.added) {
            done.index = int(result.size());
            result.append(std::move(plan.result[row.index]));
            ++plan.added;
        } else if (result[row.index] == row.before) {
            done.action = EmployeeImportAction::Unchanged;
            ++plan.unchanged;
        } else {
            done.action = EmployeeImportAction::Update;
            ++plan.updated;
        }
        plan.rows.append(done);
    }
    plan.result = std::move(result);
    return plan;
}

} // namespace vantrel
