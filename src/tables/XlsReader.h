#pragma once

// Reads the sheets of an old-format (.xls, BIFF) workbook held in memory through libfreexl, as
// time clocks still write their reports. Cells keep the text the file shows; numbers keep their
// value, and dates, date-times and times stored as such read as their ISO text (a date also as a
// date). Widget-free.
//
// Before libfreexl parses a file, its workbook stream is taken out of the compound file
// (tables/CompoundFile) and its records are checked (tables/XlsRecords): every record lies within
// the stream and within the size BIFF allows, and every field and string libfreexl reads while
// opening lies within its record. A file that fails is refused unread.

#include "tables/Table.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace vantrel
{

struct XlsSheet {
    QString name;
    Table table;
};

// Every sheet of the workbook in `bytes`, in workbook order. False, with a Chinese `error`, when
// the bytes are no .xls workbook that can be read, it is password-protected, or it holds more
// rows or cells than a table does (tables/XlsxReader.h); `sheets` is then untouched.
bool ReadXlsSheets(const QByteArray& bytes, QVector<XlsSheet>* sheets, QString* error);

} // namespace vantrel
