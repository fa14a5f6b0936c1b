#pragma once

// The rows of a worksheet as its reading goes: each row placed by its number and each cell by its
// reference, within the limits of a table to import. The sheet's XML is read token by token
// (tables/XmlScanner), with the runs of rows laid out the usual way read straight from the bytes
// (tables/XlsxUsualRows); both place what they read here, so they cannot read a row differently.
// Widget-free.

#include "tables/Table.h"
#include "tables/XlsxCells.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vantrel
{

class XlsxRowCollector
{
public:
    explicit XlsxRowCollector(const XlsxSheetContext& context) : m_context(context) {}

    const XlsxSheetContext& context() const { return m_context; }
    XlsxCellScratch& scratch() { return m_scratch; }
    bool inRow() const { return m_inRow; }

    // A row starts; `number` is its r attribute (empty when it has none).
    void startRow(QByteArrayView number);
    // The column of the row's next cell, by its reference (or after the last one when it has
    // none); -1 when the reference names no column a sheet has.
    int columnOf(QByteArrayView reference);
    // The cell at `column` of the row; an empty one leaves it as it is.
    void placeCell(int column, TableCell&& cell);
    // The row ends; false, with the reason, past the limits of a table to import.
    bool endRow(QString* error);

    // Where the rows stand between two rows, to come back to when a row started is left unread.
    int mark() const { return m_lastLine; }
    void backTo(int mark);

    Table takeTable() { return std::move(m_table); }

private:
    const XlsxSheetContext& m_context;
    XlsxCellScratch m_scratch;
    Table m_table;
    TableRow m_row;
    qint64 m_cells = 0;
    int m_lastLine = 0;
    int m_nextColumn = 0;
    qsizetype m_lastWidth = 0;
    bool m_inRow = false;
};

// How a sheet's XML is read: token by token alone, or with its runs of usual rows read straight
// from the bytes (the two read alike; the first is there to show it).
enum class XlsxSheetReading { TokensOnly, UsualRowsAtOnce };

// The rows of the worksheet XML `data` (the part `part`, for messages). False, with a Chinese
// `error`, for XML that cannot be read or a sheet past the limits; `table` is then untouched.
bool ReadXlsxSheetRows(QByteArrayView data, const QString& part, const XlsxSheetContext& context,
                       XlsxSheetReading reading, Table* table, QString* error);

} // namespace vantrel
