#include "punch/TerminalReport.h"

#include "punch/PunchCollector.h"
#include "punch/PunchText.h"
#include "tables/XlsReader.h"
#include "tables/XlsxReader.h"

#include <QHash>
#include <QRegularExpression>

namespace vantrel
{

namespace
{

constexpr int MaxPeriodDays = 366;
constexpr int LastDayOfMonth = 31;

const QString NotReportText = QStringLiteral(
    "文件中找不到考勤报表的日期范围（如“2026-11-01 ~ 2026-11-30”）和日期行，不像考勤机导出的考勤报表。");

struct Period {
    QDate first;
    QDate last;
};

// Where the report's layout was found in a sheet: the day of each day column and the index of the
// first row below the day numbers.
struct Layout {
    QHash<int, QDate> dayOfColumn;
    qsizetype firstEmployeeRow = 0;
};

struct Employee {
    QString number; // 考勤号 or 工号
    QString name;
};

bool periodIn(const TableRow& row, Period* period)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"((\d{4}[-/.年]\d{1,2}[-/.月]\d{1,2}日?)\s*[~～至]\s*(\d{4}[-/.年]\d{1,2}[-/.月]\d{1,2}日?))"));
    for (const TableCell& cell : row.cells) {
        const QRegularExpressionMatch match = pattern.match(cell.text);
        if (!match.hasMatch())
            continue;
        const QDate first = PunchDate(match.capturedView(1));
        const QDate last = PunchDate(match.capturedView(2));
        if (first.isValid() && last.isValid() && first <= last && first.daysTo(last) < MaxPeriodDays) {
            *period = Period{first, last};
            return true;
        }
    }
    return false;
}

// The day number a cell of the day row holds (1 to 31), or 0.
int dayNumberOf(const TableCell& cell)
{
    bool ok = false;
    const int day = cell.text.trimmed().toInt(&ok);
    return ok && day >= 1 && day <= LastDayOfMonth ? day : 0;
}

// The dates of a day row's columns, walking the period from its first day; false when the row is
// no day row of that period. A caption such as 日期 may stand before the numbers.
bool daysOf(const TableRow& row, const Period& period, QHash<int, QDate>* days)
{
    days->clear();
    QDate next = period.first;
    for (qsizetype column = 0; column < row.cells.size(); ++column) {
        const QString text = row.cells[column].text.trimmed();
        if (text.isEmpty() || (days->isEmpty() && !row.cells[column].isNumber && !text.front().isDigit()))
            continue;
        const int day = dayNumberOf(row.cells[column]);
        if (day == 0)
            return false;
        while (next <= period.last && next.day() != day)
            next = next.addDays(1);
        if (next > period.last)
            return false;
        days->insert(int(column), next);
        next = next.addDays(1);
    }
    const qsizetype periodDays = period.first.daysTo(period.last) + 1;
    return days->size() >= qMin<qsizetype>(2, periodDays);
}

bool findLayout(const Table& sheet, Layout* layout)
{
    Period period;
    bool havePeriod = false;
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        if (!havePeriod) {
            havePeriod = periodIn(sheet.rows[r], &period);
        } else if (daysOf(sheet.rows[r], period, &layout->dayOfColumn)) {
            layout->firstEmployeeRow = r + 1;
            return true;
        }
    }
    return false;
}

enum class Label { None, Number, Name, Other };

// The label a cell starts with ("工号:" or "姓名：张三"), and the text after its colon.
Label labelOf(const QString& text, QString* after)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([^:：\d\s]{1,6})\s*[:：]\s*(.*)$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return Label::None;
    *after = PunchWho(match.capturedView(2));
    const QString word = match.captured(1).trimmed();
    if (word == u"考勤号" || word == u"工号" || word == u"编号" || word == u"登记号" || word == u"用户号" ||
        word.compare(u"ID", Qt::CaseInsensitive) == 0)
        return Label::Number;
    if (word == u"姓名" || word == u"名字")
        return Label::Name;
    return Label::Other;
}

// The value of a label whose own cell ends with its colon: the next filled cell, unless that is a
// label itself.
QString valueAfter(const TableRow& row, qsizetype labelColumn)
{
    for (qsizetype c = labelColumn + 1; c < row.cells.size(); ++c) {
        const QString text = PunchWho(row.cells[c].text);
        if (text.isEmpty())
            continue;
        QString after;
        return labelOf(text, &after) == Label::None ? text : QString();
    }
    return {};
}

// The employee a row names; false when it has no number or name label.
bool employeeOf(const TableRow& row, Employee* employee)
{
    bool labelled = false;
    QString number;
    QString name;
    for (qsizetype c = 0; c < row.cells.size(); ++c) {
        QString value;
        const Label label = labelOf(row.cells[c].text, &value);
        if (label == Label::None || label == Label::Other)
            continue;
        labelled = true;
        if (value.isEmpty())
            value = valueAfter(row, c);
        if (label == Label::Number && number.isEmpty())
            number = value;
        else if (label == Label::Name && name.isEmpty())
            name = value;
    }
    *employee = Employee{number, name};
    return labelled;
}

// The punches of one employee's row of day cells.
bool readTimesRow(const TableRow& row, const Employee& employee, const Layout& layout,
                  PunchCollector& collector)
{
    const QString who = employee.number.isEmpty() ? employee.name : employee.number;
    const QString name = employee.number.isEmpty() ? QString() : employee.name;
    if (who.isEmpty())
        return collector.refuse(row.line, QStringLiteral("这一行的员工没有工号，也没有姓名。"));
    QVector<QTime> times;
    for (qsizetype c = 0; c < row.cells.size(); ++c) {
        const auto day = layout.dayOfColumn.constFind(int(c));
        const QString& text = row.cells[c].text;
        if (day == layout.dayOfColumn.constEnd() || IsNoPunchText(text))
            continue;
        if (!SplitPunchTimes(text, &times)) {
            if (!collector.refuse(row.line, QStringLiteral("%1 月 %2 日的打卡时间无法识别：%3")
                                                .arg(day->month())
                                                .arg(day->day())
                                                .arg(QuotedSample(text))))
                return false;
            continue;
        }
        for (const QTime& time : times)
            if (!collector.add(Punch{who, QDateTime(*day, time), name, {}}))
                return false;
    }
    return true;
}

// All sheets of the workbook, old format or XLSX.
bool readSheets(const QByteArray& bytes, QVector<Table>* sheets, QString* error)
{
    if (!bytes.startsWith("PK\x03\x04")) {
        QVector<XlsSheet> read;
        if (!ReadXlsSheets(bytes, &read, error))
            return false;
        for (const XlsSheet& sheet : read)
            sheets->append(sheet.table);
        return true;
    }
    QStringList names;
    if (!ReadXlsxSheetNames(bytes, &names, error))
        return false;
    for (const QString& name : names) {
        Table table;
        if (!ReadXlsxTable(bytes, name, &table, error))
            return false;
        sheets->append(table);
    }
    return true;
}

} // namespace

PunchFile TerminalReportPunches(const Table& sheet)
{
    Layout layout;
    if (!findLayout(sheet, &layout))
        return RefusedPunchFile(NotReportText);
    PunchCollector collector;
    for (qsizetype r = layout.firstEmployeeRow; r < sheet.rows.size(); ++r) {
        Employee employee;
        if (!employeeOf(sheet.rows[r], &employee))
            continue;
        const bool timesBelow = r + 1 < sheet.rows.size() && sheet.rows[r + 1].line == sheet.rows[r].line + 1;
        Employee next;
        if (!timesBelow || employeeOf(sheet.rows[r + 1], &next))
            continue; // no punch that period
        if (!readTimesRow(sheet.rows[++r], employee, layout, collector))
            break;
    }
    return collector.finish();
}

PunchFile ReadTerminalReport(const QByteArray& bytes)
{
    QString error;
    QVector<Table> sheets;
    if (!CheckPunchFileSize(bytes, &error) || !readSheets(bytes, &sheets, &error))
        return RefusedPunchFile(error);
    for (const Table& sheet : sheets) {
        Layout layout;
        if (findLayout(sheet, &layout))
            return TerminalReportPunches(sheet);
    }
    return RefusedPunchFile(NotReportText);
}

} // namespace vantrel
