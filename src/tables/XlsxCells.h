#pragma once

// The cells of a worksheet as XLSX keeps them: a cell's reference, and a <c> element read into the
// text the file shows with its number or date. Widget-free.

#include "tables/Table.h"

#include <QByteArrayView>
#include <QStringList>
#include <QVector>

namespace vantrel
{

class XmlScanner;

constexpr int XlsxMaxColumns = 16384; // XFD, the last column a sheet has

// What a sheet's cells are read with: the shared strings, which cell styles show dates, and the
// date system.
struct XlsxSheetContext {
    const QStringList* strings = nullptr;
    const QVector<bool>* dateStyles = nullptr;
    bool date1904 = false;
};

// Room the cells' values are read into, kept from cell to cell so that its memory is reused.
struct XlsxCellScratch {
    QByteArray value;
    QByteArray inlineText;
};

// The column of a cell reference ("C7" is 2); -1 when it names none.
int XlsxColumnOf(QByteArrayView reference);

// A whole number as QByteArray::toInt reads it.
int XlsxIntOf(QByteArrayView text, bool* ok = nullptr);

// One <c> element, with the scanner on its start: the cell as the file shows it (a formula as its
// cached value). False when the XML breaks off or fails.
bool ReadXlsxCell(XmlScanner& xml, const XlsxSheetContext& context, XlsxCellScratch* scratch,
                  TableCell* cell);

} // namespace vantrel
