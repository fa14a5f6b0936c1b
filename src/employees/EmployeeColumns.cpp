// The column mapping of the list import: guessed from the header texts, and kept as a short text.

#include "employees/EmployeeImport.h"

#include <QRegularExpression>

namespace vantrel
{

namespace
{

struct FieldNames {
    EmployeeField field;
    const char* key;    // in the mapping's text
    QStringList titles; // header texts that name the field, as normalised by normalisedTitle()
    QStringList parts;  // texts a longer header names the field by
};

const QVector<FieldNames>& fieldNames()
{
    // The order matters. Guessing gives fields their columns in this order, so an earlier field
    // wins a header that several fields match by part. toText also writes the keys in this order.
    static const QVector<FieldNames> names = {
        {EmployeeField::Name,
         "name",
         {QStringLiteral("姓名"), QStringLiteral("员工姓名"), QStringLiteral("职工姓名"),
          QStringLiteral("人员姓名"), QStringLiteral("名字"), QStringLiteral("员工"), QStringLiteral("name")},
         {QStringLiteral("姓名")}},
        {EmployeeField::StaffNumber,
         "staff",
         {QStringLiteral("工号"), QStringLiteral("员工工号"), QStringLiteral("职工号"),
          QStringLiteral("员工号"), QStringLiteral("员工编号"), QStringLiteral("人员编号"),
          QStringLiteral("编号"), QStringLiteral("staffno"), QStringLiteral("employeeid")},
         {QStringLiteral("工号"), QStringLiteral("编号")}},
        {EmployeeField::Department,
         "department",
         {QStringLiteral("部门"), QStringLiteral("所属部门"), QStringLiteral("部门名称"),
          QStringLiteral("科室"), QStringLiteral("department")},
         {QStringLiteral("部门")}},
        {EmployeeField::ClockNumber,
         "clock",
         {QStringLiteral("考勤号"), QStringLiteral("考勤号码"), QStringLiteral("考勤卡号"),
          QStringLiteral("考勤编号"), QStringLiteral("卡号"), QStringLiteral("打卡号"),
          QStringLiteral("登记号码"), QStringLiteral("指纹号")},
         {QStringLiteral("考勤"), QStringLiteral("卡号")}},
        {EmployeeField::Hired,
         "hired",
         {QStringLiteral("入职日期"), QStringLiteral("入职时间"), QStringLiteral("入职"),
          QStringLiteral("到岗日期"), QStringLiteral("入司日期"), QStringLiteral("进厂日期")},
         {QStringLiteral("入职")}},
        {EmployeeField::StartedWork,
         "started",
         {QStringLiteral("参加工作日期"), QStringLiteral("参加工作时间"), QStringLiteral("参加工作"),
          QStringLiteral("首次参加工作日期"), QStringLiteral("工作日期")},
         {QStringLiteral("参加工作")}},
        {EmployeeField::Left,
         "left",
         {QStringLiteral("离职日期"), QStringLiteral("离职时间"), QStringLiteral("离职")},
         {QStringLiteral("离职")}},
        {EmployeeField::Note,
         "note",
         {QStringLiteral("备注"), QStringLiteral("说明"), QStringLiteral("note")},
         {QStringLiteral("备注")}},
    };
    return names;
}

// A header text without spaces, a closing colon, marks of a required field or a bracketed hint
// ("入职日期（yyyy-mm-dd）"), in lower case.
QString normalisedTitle(const QString& header)
{
    // The lazy .*? stops at the first closing bracket, so "入职日期（yyyy-mm-dd）" becomes 入职日期.
    // Brackets of either width and kind may pair.
    static const QRegularExpression hint(QStringLiteral("[（(【\\[].*?[）)】\\]]"));
    // Removes whitespace including the full-width space, asterisks and colons of both widths, and
    // underscores, so "* 员工_姓名：" compares equal to 员工姓名.
    static const QRegularExpression marks(QStringLiteral("[\\s\\x{3000}*＊:：_]"));
    QString title = header;
    title.remove(hint);
    title.remove(marks);
    // Lower case lets headers such as "StaffNo" match the lower-case title staffno.
    return title.toLower();
}

} // namespace

QString EmployeeColumns::toText() const
{
    // Fields without a column are left out: name in column 0 and department in column 3 give
    // "name=0;department=3".
    QStringList parts;
    for (const FieldNames& names : fieldNames())
        if (column(names.field) != NoColumn)
            parts.append(QStringLiteral("%1=%2").arg(QLatin1String(names.key)).arg(column(names.field)));
    return parts.join(u';');
}

bool EmployeeColumns::fromText(const QString& text, EmployeeColumns* columns)
{
    EmployeeColumns read;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        bool ok = false;
        const int column = part.section(u'=', 1).toInt(&ok);
        // A part without a number after "=", a negative column or one above 16383 rejects the
        // whole text.
        if (!ok || column < 0 || column > 16383)
            return false;
        bool known = false;
        for (const FieldNames& names : fieldNames())
            if (key == QLatin1String(names.key)) {
                read.setColumn(names.field, column);
                known = true;
            }
        // An unknown key also rejects the whole text, and *columns stays as it was.
        if (!known)
            return false;
    }
    *columns = read;
    return true;
}

EmployeeColumns GuessEmployeeColumns(const QStringList& headers)
{
    QStringList titles;
    for (const QString& header : headers)
        titles.append(normalisedTitle(header));
    EmployeeColumns columns;
    // Marks columns already given, so that no column goes to two fields.
    QVector<bool> taken(titles.size(), false);
    // Whole titles first, so that 考勤号 is not taken for 工号 by a part.
    const auto assign = [&](bool byPart) {
        for (const FieldNames& names : fieldNames()) {
            // A field set in the whole-title pass is skipped in the part pass.
            if (columns.column(names.field) != NoColumn)
                continue;
            for (int column = 0; column < titles.size(); ++column) {
                if (taken[column] || titles[column].isEmpty())
                    continue;
                // The first pass matches whole titles only; the second also accepts a title that
                // contains a part, so "员工考勤号码" takes the clock field through 考勤.
                bool match = names.titles.contains(titles[column]);
                for (const QString& part : names.parts)
                    match = match || (byPart && titles[column].contains(part));
                if (match) {
                    columns.setColumn(names.field, column);
                    taken[column] = true;
                    // A field takes only the leftmost matching column.
                    break;
                }
            }
        }
    };
    assign(false);
    assign(true);
    return columns;
}

QStringList EmployeeFileKind(const QStringList& headers)
{
    QStringList titles;
    for (const QString& header : headers)
        titles.append(normalisedTitle(header));
    // Trailing empty headers are dropped so that extra blank columns do not change the kind; empty
    // titles in between are kept.
    while (!titles.isEmpty() && titles.last().isEmpty())
        titles.removeLast();
    return titles;
}

int EmployeeHeaderRow(const Table& table)
{
    // The first row that isEmpty() reports as non-empty is the header; -1 when there are no rows
    // or all are empty.
    for (int row = 0; row < table.rows.size(); ++row)
        if (!table.rows[row].isEmpty())
            return row;
    return -1;
}

QStringList EmployeeHeaderTexts(const Table& table)
{
    const int header = EmployeeHeaderRow(table);
    QStringList texts;
    if (header < 0)
        return texts;
    for (const TableCell& cell : table.rows[header].cells)
        texts.append(cell.text.trimmed());
    return texts;
}

} // namespace vantrel
