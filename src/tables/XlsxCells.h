#pragma once

// The cells of a worksheet as XLSX keeps them: a cell's reference, and a <c> element read into the
// text the file shows with its number or date. Widget-free.

#include "tables/Table.h"

#include <QByteArrayView>
#include <QStringList>
#include <QVector>
#include <vector>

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

// The short texts met lately, so that a text repeated down a column (a department, a note) becomes
// one string shared by its cells instead of a string of its own in each.
class XlsxTextCache
{
public:
    XlsxTextCache();
    // The text of the UTF-8 bytes.
    QString text(QByteArrayView utf8);

private:
    static constexpr qsizetype Longest = 30; // longer texts are made each time
    struct Slot {
        QString text;
        qsizetype size = -1; // none held
        char bytes[Longest];
    };
    std::vector<Slot> m_slots;
};

// What the cells are read with from cell to cell: room for their values, so that its memory is
// reused, and the texts met lately.
struct XlsxCellScratch {
    QByteArray value;
    QByteArray inlineText;
    XlsxTextCache texts;
};

// The column of a cell reference ("C7" is 2); -1 when it names none.
int XlsxColumnOf(QByteArrayView reference);

// A whole number as QByteArray::toInt reads it.
int XlsxIntOf(QByteArrayView text, bool* ok = nullptr);

// A cell from its t and s attributes (empty when it has none) and its value: the text of its <v>,
// or for an inline string (t="inlineStr") the text of its <is>.
TableCell XlsxCellOf(QByteArrayView type, QByteArrayView style, QByteArrayView value,
                     const XlsxSheetContext& context, XlsxTextCache* texts);

// One <c> element, with the scanner on its start: the cell as the file shows it (a formula as its
// cached value). False when the XML breaks off or fails.
bool ReadXlsxCell(XmlScanner& xml, const XlsxSheetContext& context, XlsxCellScratch* scratch,
                  TableCell* cell);

} // namespace vantrel
