#pragma once

// How every sheet of the XLSX export prints: landscape A4, one page wide, the title and heading rows
// (and the name column, where there is one) repeated on every page, the title and period in the
// page header and the page number in the footer; the title itself one merged row across the table,
// wrapped rather than cut. Widget-free.

#include "export/XlsxLibrary.h"

#include <QString>

namespace vantrel
{

struct SheetPrint {
    QString title;       // the export's title, then the period and the export time
    QString header;      // the page header's text
    int headingRows = 2; // the title row and the headings under it
    int lastColumn = 0;  // the table's last column
    bool repeatNames = false;
};

// Sets the sheet's page setup; the first failure of the library, or LXW_NO_ERROR.
lxw_error SetUpSheetPrint(const XlsxFunctions& x, lxw_worksheet* sheet, const SheetPrint& print);

// Writes the title across the first row of the table.
lxw_error WriteTitleRow(const XlsxFunctions& x, lxw_worksheet* sheet, const SheetPrint& print,
                        lxw_format* format);

// A header or footer text as the page setup takes it: "&" doubled, at most the format's length.
QByteArray HeaderFooterText(const QString& text);

} // namespace vantrel
