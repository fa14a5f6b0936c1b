#pragma once

// Reads a table from a file the user picked: an XLSX workbook (its first sheet, or the one named)
// or a CSV file in any encoding an office uses. What the file is follows from its content, not its
// name: an old .xls or a password-protected workbook is refused with a message that says so.
// Widget-free.

#include "tables/Table.h"

#include <QString>
#include <QStringList>

namespace vantrel
{

// Files above this size are not lists an office imports.
constexpr qint64 MaxTableFileBytes = 16 * 1024 * 1024;

// The table in `path` (a regular file, links resolved, size checked before reading); `sheet`
// names an XLSX sheet, empty for the first. False, with a Chinese `error`, when the file cannot
// be read as a table; `table` is then untouched.
bool ReadTableFile(const QString& path, const QString& sheet, Table* table, QString* error);

// The sheet names of an XLSX workbook, in workbook order; a CSV file has none (empty, true).
bool ListTableSheets(const QString& path, QStringList* sheets, QString* error);

} // namespace vantrel
