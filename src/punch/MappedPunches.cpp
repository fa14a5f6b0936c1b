/*
 * Reads punches from a table whose columns a PunchColumns names, and guesses those columns from
 * header texts. GuessPunchColumns scans the top rows with columnsNamedIn; through
 * takeFullDateTimes, a time column whose first filled cell is a full date-time becomes the
 * date-time column. MappedPunches checks the mapping with columnsUsable and hands each row below
 * the header line to readRow, which feeds a PunchCollector. ReadPunchTable picks the XLSX or CSV
 * reader from the file's first bytes.
 */
#include "punch/MappedPunches.h"

#include "punch/PunchCollector.h"
#include "punch/PunchText.h"
#include "tables/CsvReader.h"
#include "tables/XlsxReader.h"

namespace vantrel
{

namespace
{

// The header is looked for among this many rows from the top.
constexpr qsizetype HeaderSearchRows = 20;

bool columnsUsable(const PunchColumns& columns)
{
    return columns.who >= 0 && (columns.dateTime >= 0 || (columns.date >= 0 && columns.time >= 0));
}

bool readRow(const TableRow& row, const PunchColumns& columns, PunchCollector& collector)
{
    const QString who = PunchWho(row.cell(columns.who).text);
    if (who.isEmpty())
        return collector.refuse(row.line, QStringLiteral("没有填写考勤号、工号或姓名。"));
    // A name is read only from a column other than who's, so a table keyed by name does not copy
    // the name into the punch's name field.
    const QString name = columns.name == columns.who ? QString() : PunchWho(row.cell(columns.name).text);
    if (columns.dateTime >= 0) {
        const TableCell cell = row.cell(columns.dateTime);
        // In a date-time column, no-punch text is skipped without a refusal.
        if (IsNoPunchText(cell.text))
            return true;
        const QDateTime when = CellDateTime(cell);
        return when.isValid()
                   ? collector.add(Punch{who, when, name, {}})
                   : collector.refuse(
                         row.line, QStringLiteral("无法识别的打卡日期时间：%1").arg(QuotedSample(cell.text)));
    }
    const TableCell timeCell = row.cell(columns.time);
    // A numeric time cell is never treated as no-punch text.
    if (!timeCell.isNumber && IsNoPunchText(timeCell.text))
        return true;
    const TableCell dateCell = row.cell(columns.date);
    const QDate date = CellDate(dateCell);
    // The date is checked only after the time cell shows a punch, so rows without a punch are not
    // refused for their date.
    if (!date.isValid())
        return collector.refuse(row.line,
                                QStringLiteral("无法识别的日期：%1").arg(QuotedSample(dateCell.text)));
    QVector<QTime> times;
    // A numeric cell gives one time, while text may hold several: "08:58 18:02" or "08:5818:02"
    // gives two punches on the row's date.
    if (timeCell.isNumber)
        times = {CellTime(timeCell)};
    else if (!SplitPunchTimes(timeCell.text, &times))
        times.clear();
    // When the split fails, the list is cleared so that the row is refused and the message quotes
    // the whole time cell.
    if (times.isEmpty() || !times.first().isValid())
        return collector.refuse(row.line,
                                QStringLiteral("无法识别的打卡时间：%1").arg(QuotedSample(timeCell.text)));
    // Each time becomes its own punch; a false from the collector stops the row, and the caller
    // then stops reading.
    for (const QTime& time : times)
        if (!collector.add(Punch{who, QDateTime(date, time), name, {}}))
            return false;
    return true;
}

QString headerText(const TableCell& cell)
{
    // Texts are compared in upper case, so a header "Id" matches ID.
    return CompactHeaderText(cell.text).toUpper();
}

// The first column whose header is one of `words` (earlier words first); -1 when none.
int columnNamed(const TableRow& header, const QStringList& words, bool contained = false)
{
    // Word order wins over column order: with 工号 in column 3 and 考勤号 in column 5, 考勤号 is found
    // first and 5 is returned.
    for (const QString& word : words)
        for (qsizetype c = 0; c < header.cells.size(); ++c) {
            const QString text = headerText(header.cells[c]);
            if (contained ? text.contains(word) : text == word)
                return int(c);
        }
    return -1;
}

PunchColumns columnsNamedIn(const TableRow& header)
{
    static const QStringList numbers = {
        QStringLiteral("考勤号"), QStringLiteral("工号"),   QStringLiteral("编号"),  QStringLiteral("登记号"),
        QStringLiteral("ID"),     QStringLiteral("用户ID"), QStringLiteral("USERID")};
    static const QStringList names = {QStringLiteral("姓名"), QStringLiteral("名字")};
    static const QStringList dateTimes = {QStringLiteral("日期时间"), QStringLiteral("打卡日期时间")};
    static const QStringList dates = {QStringLiteral("考勤日期"), QStringLiteral("打卡日期"),
                                      QStringLiteral("日期")};
    static const QStringList times = {QStringLiteral("打卡时间"), QStringLiteral("刷卡时间"),
                                      QStringLiteral("签到时间"), QStringLiteral("时间")};
    PunchColumns columns;
    const int number = columnNamed(header, numbers);
    columns.name = columnNamed(header, names);
    // When a number column exists it becomes who and the name column stays as name; otherwise the
    // name column becomes who and name is set to -1.
    columns.who = number >= 0 ? number : columns.name;
    if (number < 0)
        columns.name = -1;
    columns.dateTime = columnNamed(header, dateTimes);
    // Date and time columns are looked for only when there is no date-time column.
    if (columns.dateTime < 0) {
        columns.date = columnNamed(header, dates);
        columns.time = columnNamed(header, times);
        if (columns.time < 0)
            columns.time = columnNamed(header, {QStringLiteral("时间")}, true);
    }
    return columns;
}

// A time column whose first filled cell below the header holds a date and time becomes the
// date-time column.
void takeFullDateTimes(const Table& table, qsizetype headerRow, PunchColumns* columns)
{
    if (columns->time < 0)
        return;
    // Empty and no-punch cells are skipped; the first other cell decides, and if it is a full
    // date-time, the time column becomes the date-time column and the date column is dropped.
    for (qsizetype r = headerRow + 1; r < table.rows.size(); ++r) {
        const TableCell cell = table.rows[r].cell(columns->time);
        if (IsNoPunchText(cell.text))
            continue;
        if (CellDateTime(cell).isValid()) {
            columns->dateTime = columns->time;
            columns->date = columns->time = -1;
        }
        return;
    }
}

} // namespace

bool ReadPunchTable(const QByteArray& bytes, Table* table, QString* error)
{
    if (!CheckPunchFileSize(bytes, error))
        return false;
    // A ZIP or old-workbook signature goes to the XLSX reader with an empty sheet name; any other
    // content is read as CSV.
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("\xD0\xCF\x11\xE0"))
        return ReadXlsxTable(bytes, QString(), table, error);
    return ReadCsvTable(bytes, table, error);
}

PunchFile MappedPunches(const Table& table, const PunchColumns& columns, int headerLine)
{
    if (!columnsUsable(columns))
        return RefusedPunchFile(QStringLiteral(
            "请指定考勤号（或工号、姓名）所在的列，以及日期和时间所在的列（或日期时间所在的一列）。"));
    PunchCollector collector;
    for (const TableRow& row : table.rows) {
        // Rows are skipped by their line as the user sees it, not by index, so a headerLine of 0
        // reads every row.
        if (row.line <= headerLine)
            continue;
        if (!readRow(row, columns, collector))
            break;
    }
    return collector.finish();
}

PunchFile ReadMappedPunches(const QByteArray& bytes, const PunchColumns& columns, int headerLine)
{
    QString error;
    Table table;
    if (!ReadPunchTable(bytes, &table, &error))
        return RefusedPunchFile(error);
    return MappedPunches(table, columns, headerLine);
}

bool GuessPunchColumns(const Table& table, int* headerLine, PunchColumns* columns)
{
    // Only the first HeaderSearchRows rows are tried, and the first row that names who punched and
    // a time or date-time column is taken.
    for (qsizetype r = 0; r < qMin(table.rows.size(), HeaderSearchRows); ++r) {
        PunchColumns named = columnsNamedIn(table.rows[r]);
        if (named.who < 0 || (named.dateTime < 0 && named.time < 0))
            continue;
        takeFullDateTimes(table, r, &named);
        *headerLine = table.rows[r].line;
        *columns = named;
        return true;
    }
    return false;
}

} // namespace vantrel
