#pragma once

// Checks the BIFF records of an .xls workbook stream before libfreexl parses it: libfreexl 1.0.6
// trusts the lengths and counts inside a record and reads past its buffer when they claim more
// than the record holds. Widget-free.

#include <QByteArray>

namespace vantrel
{

enum class XlsRecordsCheck {
    Readable,
    Damaged,      // libfreexl would read past a record, or the stream is no BIFF5 or BIFF8 workbook
    TooManyCells, // a sheet claims more cells than `maxSheetCells`
};

// Whether the workbook stream `stream` can be handed to libfreexl: it begins with a BIFF5 or BIFF8
// BOF record; every record lies within the stream and within the size BIFF allows; every record
// libfreexl parses while opening (BOF, CODEPAGE, DATEMODE, SHEET, DIMENSION, FORMAT, XF, the cell
// records and the shared string table with its CONTINUE records) holds the fields it reads; every
// string in them fits the record, or for a shared string the record and the next CONTINUE record,
// as libfreexl reads it; and each sheet has at most one DIMENSION record, claiming no more than
// `maxSheetCells` cells. Strict: a file that is valid but laid out in a way libfreexl does not
// read within bounds (a shared string over three records, say) is refused too.
XlsRecordsCheck CheckXlsRecords(const QByteArray& stream, qint64 maxSheetCells);

} // namespace vantrel
