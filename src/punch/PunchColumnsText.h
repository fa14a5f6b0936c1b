#pragma once

// The columns the user mapped for a punch table, as the text they are remembered by on this PC
// (local/ColumnMemory, kind "punches"), and the header texts that tell one kind of file from
// another. Widget-free.

#include "punch/MappedPunches.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantrel
{

// A mapped table: its columns and the line of its header row (0: none).
struct PunchMapping {
    PunchColumns columns;
    int headerLine = 0;

    bool operator==(const PunchMapping& other) const = default;
};

// Whether the mapping names who punched and when: a date and a time column, or a date-time column.
bool IsUsablePunchMapping(const PunchMapping& mapping);

// "who=0;name=-1;date=1;time=2;datetime=-1;header=1" and back; false for a text that is no mapping.
QString PunchMappingText(const PunchMapping& mapping);
bool ParsePunchMapping(const QString& text, PunchMapping* mapping);

// The texts of the row on `line` (from 1), compacted as headers are matched; empty for line 0 or a
// line the table does not have.
QStringList PunchHeaderTexts(const Table& table, int line);

// The index in `table.rows` of the row on `line` (from 1); -1 when the table has none there.
int PunchRowOfLine(const Table& table, int line);

// The table in `bytes` when the file is a plain table whose columns the user maps: an XLSX workbook
// or a file named *.csv, of two columns or more, that is no time clock's log or report and no
// attendance app's export (those are read as they are, punch/PunchImport's ReadAnyPunchFile).
bool ReadPlainPunchTable(const QString& fileName, const QByteArray& bytes, Table* table);

} // namespace vantrel
