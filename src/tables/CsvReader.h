#pragma once

// Reads a CSV file as a table: UTF-8 with or without a byte order mark, GB18030 (and so GBK) as
// Chinese offices' programs write it, and UTF-16 with a byte order mark (little or big endian);
// fields separated by commas (or tabs, when the first line has tabs and no commas), quoted fields
// holding commas, quotes and line breaks. A file valid in none of these encodings is refused.
// Widget-free.

#include "tables/Table.h"

#include <QByteArray>
#include <QString>

namespace vantrel
{

enum class CsvEncoding { Utf8, Gb18030, Utf16 };

// The text of CSV bytes in the encoding they are valid in. False, with a Chinese `error`, when
// they are valid in none of them.
bool DecodeCsvText(const QByteArray& bytes, QString* text, CsvEncoding* encoding, QString* error);

// The records of `bytes` as rows, each with the line it starts on; blank lines are left out.
// False, with a Chinese `error`, for an unknown encoding, a quote left open or more rows than a
// table holds (tables/XlsxReader.h); `table` is then untouched.
bool ReadCsvTable(const QByteArray& bytes, Table* table, QString* error);

} // namespace vantrel
