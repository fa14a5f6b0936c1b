#pragma once

// Reads the sheets of an XLSX workbook held in memory: the zip through minizip (tables/ZipArchive),
// the sheet (tables/XlsxRows) and its shared strings with tables/XmlScanner, the small parts with
// QXmlStreamReader. Cells keep the text the file shows; numbers keep their value and cells styled as dates
// (the built-in date formats and custom formats with y, m or d) read as dates, on the workbook's 1900 or 1904
// date system. A formula cell reads as its last calculated value; of merged cells only the first holds one.
// Old .xls and password-protected workbooks are refused with a message saying so. Widget-free.

#include "tables/Table.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace vantrel
{

// More rows than this are not a list to import; reading stops there.
constexpr int MaxTableRows = 50000;
// Nor are more cells, counted as the rows' widths together.
constexpr qint64 MaxTableCells = 2000000;

// The sheet names of the workbook in `bytes`, in workbook order. False, with a Chinese `error`,
// when the bytes are no workbook that can be read.
bool ReadXlsxSheetNames(const QByteArray& bytes, QStringList* names, QString* error);

// The sheet named `sheet` (the first one when empty) of the workbook in `bytes`. False, with a
// Chinese `error`, when it cannot be read; `table` is then untouched.
bool ReadXlsxTable(const QByteArray& bytes, const QString& sheet, Table* table, QString* error);

// The day a spreadsheet serial number stands for (its whole part), on the 1900 date system (1 is
// 1900-01-01, with its day 60 that never was) or the 1904 one (0 is 1904-01-01). Null outside the
// years 1900 to 9999.
QDate SpreadsheetDate(double serial, bool date1904 = false);

// Whether a number format's code (as "yyyy/m/d" or "[$-804]yyyy\"年\"m\"月\"d\"日\"") shows a date.
bool IsDateFormatCode(const QString& code);

} // namespace vantrel
