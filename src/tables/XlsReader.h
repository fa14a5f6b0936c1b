#pragma once

// Reads the sheets of an old-format (.xls, BIFF) workbook held in memory through libfreexl, as
// time clocks still write their reports. Cells keep the text the file shows; numbers keep their
// value, and dates, date-times and times stored as such read as their ISO text (a date also as a
// date). Widget-free.
//
// Not yet safe against crafted files: libfreexl 1.0.6 (Debian 12) reads past its own buffer when a
// record of the workbook stream claims more bytes than BIFF allows (fuzz_terminalreport finds one
// in seconds). Until the stream's records are checked before libfreexl parses them, an .xls is to
// be read only from a source the office trusts, as its own time clock.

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
