/*
 * Turns a punch column mapping into the "key=value;…" text it is remembered by and parses it back,
 * accepting only complete, in-range and usable mappings. It also finds a table row by its line
 * number, gives the compacted texts of a header line, and decides whether a file is a plain table
 * for the user to map rather than one another reader recognises. PunchMappingText and
 * ParsePunchMapping share the same six keys, so a usable mapping comes back unchanged.
 */
#include "punch/PunchColumnsText.h"

#include "punch/AttlogReader.h"
#include "punch/DingTalkReader.h"
#include "punch/PunchText.h"
#include "punch/TerminalReport.h"

#include <QHash>

namespace vantrel
{
namespace
{

// Keys of the remembered text, used both to write it and to parse it.
const QString Who = QStringLiteral("who");
const QString Name = QStringLiteral("name");
const QString Date = QStringLiteral("date");
const QString Time = QStringLiteral("time");
const QString DateTime = QStringLiteral("datetime");
const QString Header = QStringLiteral("header");
// No table read has more columns than this (the readers' own limit is far below).
constexpr int MaxColumn = 16384;
// How an XLSX workbook (a zip archive) begins.
const QByteArray ZipSignature("PK\x03\x04", 4);
const QString CsvSuffix = QStringLiteral(".csv");

} // namespace

bool IsUsablePunchMapping(const PunchMapping& mapping)
{
    const PunchColumns& c = mapping.columns;
    // A header line of -1 is refused as well; 0 means no header.
    if (c.who < 0 || mapping.headerLine < 0)
        return false;
    if (c.dateTime >= 0)
        return c.date < 0 && c.time < 0;
    return c.date >= 0 && c.time >= 0;
}

QString PunchMappingText(const PunchMapping& mapping)
{
    const PunchColumns& c = mapping.columns;
    // Each arg call replaces the lowest placeholder still left, so the arguments must keep this
    // order.
    return QStringLiteral("%1=%2;%3=%4;%5=%6;%7=%8;%9=%10;%11=%12")
        .arg(Who)
        .arg(c.who)
        .arg(Name)
        .arg(c.name)
        .arg(Date)
        .arg(c.date)
        .arg(Time)
        .arg(c.time)
        .arg(DateTime)
        .arg(c.dateTime)
        .arg(Header)
        .arg(mapping.headerLine);
}

bool ParsePunchMapping(const QString& text, PunchMapping* mapping)
{
    QHash<QString, int> values;
    // Empty parts are skipped, so a trailing ';' is accepted.
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        // A part without '=' (-1) or with an empty key (0) refuses the whole text.
        if (equals <= 0)
            return false;
        bool number = false;
        const int value = part.mid(equals + 1).toInt(&number);
        // "who=x" or "who=-2" refuses the text; -1 means no column.
        if (!number || value < -1 || value > MaxColumn)
            return false;
        // A repeated key keeps its last value; unknown keys are accepted and ignored.
        values.insert(part.left(equals), value);
    }
    for (const QString& key : {Who, Name, Date, Time, DateTime, Header}) {
        if (!values.contains(key))
            return false;
    }
    PunchMapping read;
    read.columns.who = values.value(Who);
    read.columns.name = values.value(Name);
    read.columns.date = values.value(Date);
    read.columns.time = values.value(Time);
    read.columns.dateTime = values.value(DateTime);
    read.headerLine = values.value(Header);
    // `mapping` is left untouched on every failure.
    if (!IsUsablePunchMapping(read))
        return false;
    *mapping = read;
    return true;
}

int PunchRowOfLine(const Table& table, int line)
{
    for (int row = 0; row < table.rows.size(); ++row) {
        // The first row on that line is taken.
        if (table.rows.at(row).line == line)
            return row;
    }
    return -1;
}

QStringList PunchHeaderTexts(const Table& table, int line)
{
    QStringList texts;
    const int row = line > 0 ? PunchRowOfLine(table, line) : -1;
    if (row < 0)
        return texts;
    for (const TableCell& cell : table.rows.at(row).cells)
        texts.append(CompactHeaderText(cell.text));
    return texts;
}

bool ReadPlainPunchTable(const QString& fileName, const QByteArray& bytes, Table* table)
{
    const bool workbook = bytes.startsWith(ZipSignature);
    // A workbook is recognised by its bytes whatever its name; anything else must be named *.csv.
    if (!workbook && !fileName.endsWith(CsvSuffix, Qt::CaseInsensitive))
        return false;
    // A CSV that reads as an attendance log is left to that reader.
    if (!workbook && ReadAttlog(bytes).ok())
        return false;
    Table read;
    QString error;
    if (!ReadPunchTable(bytes, &read, &error) || read.columnCount() < 2)
        return false;
    // Tables that read as a DingTalk export or a terminal report are left to their readers, and
    // `table` stays as it was.
    if (DingTalkPunches(read).ok() || TerminalReportPunches(read).ok())
        return false;
    *table = std::move(read);
    return true;
}

} // namespace vantrel
