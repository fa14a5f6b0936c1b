/*
 * Finds a DingTalk header row in a table, maps its columns and reads each row below it into a
 * PunchCollector. readHeader records the columns for who punched and the date, and each punch-time
 * column paired with its verdict column by shift name. readRow turns each time cell into a punch
 * on the row's date and skips cells that show no punch. ReadDingTalkPunches tries the workbook's
 * sheets in order and reads the first one that has such a header.
 */
#include "punch/DingTalkReader.h"

#include "punch/PunchCollector.h"
#include "punch/PunchText.h"
#include "tables/XlsxReader.h"

#include <QRegularExpression>

namespace vantrel
{

namespace
{

// One column of punch times, with the column of the app's verdict on them (-1 when none).
struct TimeColumn {
    int time = -1;
    int result = -1;
};

// Column indexes found in the header row, -1 for none; `times` has one entry per punch-time
// column, from left to right.
struct Header {
    int name = -1;
    int number = -1;
    int date = -1;
    QVector<TimeColumn> times;
};

QString headerText(const TableCell& cell)
{
    return CompactHeaderText(cell.text);
}

// The columns of a header row; false when it is none (no one named, or no punch time).
bool readHeader(const TableRow& row, Header* header)
{
    // Group 1 is the shift and group 2 tells time from result; for example, 下班2打卡结果 gives 下班2 and
    // 结果.
    static const QRegularExpression shift(QStringLiteral("^((?:上班|下班)\\d+)打卡(时间|结果)$"));
    Header read;
    QHash<QString, int> resultOfShift;
    for (qsizetype c = 0; c < row.cells.size(); ++c) {
        const QString text = headerText(row.cells[c]);
        const int column = int(c);
        const QRegularExpressionMatch match = shift.match(text);
        // A later 姓名 column replaces an earlier one, while the number and date columns keep their
        // first match.
        if (text == u"姓名")
            read.name = column;
        else if ((text == u"工号" || text == u"考勤号") && read.number < 0)
            read.number = column;
        else if ((text == u"考勤日期" || text == u"日期" || text == u"打卡日期") && read.date < 0)
            read.date = column;
        else if (text == u"打卡时间")
            read.times.append(TimeColumn{column, -1});
        else if (text == u"打卡结果")
            resultOfShift.insert(QString(), column);
        else if (match.hasMatch() && match.capturedView(2) == u"时间")
            read.times.append(TimeColumn{column, -1});
        else if (match.hasMatch())
            resultOfShift.insert(match.captured(1), column);
    }
    for (TimeColumn& times : read.times) {
        const QString text = headerText(row.cells[times.time]);
        // chopped(4) drops the four characters 打卡时间, so 上班1打卡时间 gives 上班1, the key stored for
        // 上班1打卡结果.
        const QString shiftName = text == u"打卡时间" ? QString() : text.chopped(4);
        times.result = resultOfShift.value(shiftName, -1);
    }
    if ((read.name < 0 && read.number < 0) || read.times.isEmpty())
        return false;
    *header = read;
    return true;
}

// The time of one punch cell on `date`; invalid, with `reason`, when it shows none.
QDateTime punchTimeOf(const TableCell& cell, const QDate& date, QString* reason)
{
    // A cell that already holds a full date and time is used as it is, and the row's date is
    // ignored.
    const QDateTime full = CellDateTime(cell);
    if (full.isValid())
        return full;
    bool nextDay = false;
    const QTime time = CellTime(cell, &nextDay);
    if (!time.isValid()) {
        *reason = QStringLiteral("无法识别的打卡时间：%1").arg(QuotedSample(cell.text));
        return {};
    }
    if (!date.isValid()) {
        *reason = QStringLiteral("打卡时间 %1 没有可识别的考勤日期。").arg(QuotedSample(cell.text));
        return {};
    }
    // A time marked as next day moves to the following date, so 次日 01:02 on 2026-11-03 gives
    // 2026-11-04 01:02.
    return QDateTime(nextDay ? date.addDays(1) : date, time);
}

// The punches of one row below the header.
bool readRow(const TableRow& row, const Header& header, PunchCollector& collector)
{
    const QString name = PunchWho(row.cell(header.name).text);
    const QString number = PunchWho(row.cell(header.number).text);
    if (name.isEmpty() && number.isEmpty())
        return collector.refuse(row.line, QStringLiteral("这一行没有姓名，也没有工号。"));
    // The number is preferred as who, and the name then goes in the punch's name field; when the
    // name is who, that field stays empty.
    const QString who = number.isEmpty() ? name : number;
    const QDate date = CellDate(row.cell(header.date));
    for (const TimeColumn& column : header.times) {
        const TableCell cell = row.cell(column.time);
        // Empty, "--" or 未打卡 text is skipped without a refusal; a numeric cell is always read as a
        // time.
        if (!cell.isNumber && IsNoPunchText(cell.text))
            continue;
        QString reason;
        const QDateTime when = punchTimeOf(cell, date, &reason);
        const bool kept = when.isValid() ? collector.add(Punch{who, when, number.isEmpty() ? QString() : name,
                                                               row.cell(column.result).text.trimmed()})
                                         : collector.refuse(row.line, reason);
        if (!kept)
            return false;
    }
    return true;
}

} // namespace

namespace
{

const QString NoHeaderText = QStringLiteral(
    "表格中找不到含“姓名”或“工号”及“打卡时间”（或“上班1打卡时间”）的表头行，不像钉钉导出的打卡记录。");

// The index of the header row, or -1.
qsizetype headerRowOf(const Table& table, Header* header)
{
    // The first row that reads as a header is taken, so title rows above it are passed over.
    for (qsizetype r = 0; r < table.rows.size(); ++r)
        if (readHeader(table.rows[r], header))
            return r;
    return -1;
}

// Whether `row` repeats the header row in the columns naming who punched.
bool isHeaderAgain(const TableRow& row, const Header& header, const TableRow& headerRow)
{
    // Only the who column is compared: the number column when there is one, else the name column.
    const int column = header.number >= 0 ? header.number : header.name;
    return row.cell(column).text == headerRow.cell(column).text;
}

} // namespace

PunchFile DingTalkPunches(const Table& table)
{
    Header header;
    const qsizetype headerRow = headerRowOf(table, &header);
    if (headerRow < 0)
        return RefusedPunchFile(NoHeaderText);
    qsizetype r = headerRow;
    PunchCollector collector;
    for (++r; r < table.rows.size(); ++r) {
        if (isHeaderAgain(table.rows[r], header, table.rows[headerRow]))
            continue; // the header again, as on each printed page
        // readRow returns false only when the collector has failed, and finish() then returns that
        // error.
        if (!readRow(table.rows[r], header, collector))
            break;
    }
    return collector.finish();
}

PunchFile ReadDingTalkPunches(const QByteArray& bytes)
{
    QString error;
    QStringList sheets;
    if (!CheckPunchFileSize(bytes, &error) || !ReadXlsxSheetNames(bytes, &sheets, &error))
        return RefusedPunchFile(error);
    // The punch records may be any sheet of the workbook, beside summaries.
    for (const QString& sheet : sheets) {
        Table table;
        // A sheet that cannot be read refuses the whole file, even when a later sheet holds the
        // punches.
        if (!ReadXlsxTable(bytes, sheet, &table, &error))
            return RefusedPunchFile(error);
        Header header;
        if (headerRowOf(table, &header) >= 0)
            return DingTalkPunches(table);
    }
    return RefusedPunchFile(NoHeaderText);
}

} // namespace vantrel
