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
    // The text of the UTF-8 bytes of a cell in `column` (-1 when not known). The texts of a column
    // that seldom repeat (names, numbers) are made past the cache for a while, then probed again.
    QString text(QByteArrayView utf8, int column = -1);

private:
    static constexpr qsizetype Longest = 30; // longer texts are made each time
    struct Slot {
        QString text;
        qsizetype size = -1; // none held
        char bytes[Longest];
    };
    struct ColumnUse {
        int looked = 0;  // texts looked for since the column was last judged
        int found = 0;   // of them, found held
        int passing = 0; // texts still to be made past the cache
    };
    // The text of at most Longest bytes: ASCII and three-byte characters (Chinese) converted in
    // line, anything else as QString::fromUtf8 converts it.
    static QString made(QByteArrayView utf8);
    ColumnUse* useOf(int column);
    static void note(ColumnUse* use, bool found);

    std::vector<Slot> m_slots;
    std::vector<ColumnUse> m_columns;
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
// or for an inline string (t="inlineStr") the text of its <is>; `column` where it stands, when known.
TableCell XlsxCellOf(QByteArrayView type, QByteArrayView style, QByteArrayView value,
                     const XlsxSheetContext& context, XlsxTextCache* texts, int column = -1);

// One <c> element, with the scanner on its start: the cell as the file shows it (a formula as its
// cached value). False when the XML breaks off or fails.
bool ReadXlsxCell(XmlScanner& xml, const XlsxSheetContext& context, XlsxCellScratch* scratch,
                  TableCell* cell);

} // namespace vantrel
