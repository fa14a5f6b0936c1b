/*
 * Gathers a worksheet's rows into a Table as the sheet's XML is read, and drives that reading.
 * ReadXlsxSheetRows walks the scanner's tokens and hands each row start, cell and row end to an
 * XlsxRowCollector, which numbers the rows, places each cell by its column and stops at the row
 * and cell limits. In the at-once reading, the scanner's unread bytes go to ReadUsualXlsxRows
 * after the start of sheetData and after each row's end. That reader fills the same collector, and
 * the scanner then passes over the bytes it took.
 */
#include "tables/XlsxRows.h"

#include "tables/XlsxParts.h"
#include "tables/XlsxReader.h"
#include "tables/XlsxUsualRows.h"
#include "tables/XmlScanner.h"

namespace vantrel
{

namespace
{

// The largest row number a sheet has (2^20); an r attribute outside 1 to this counts as missing.
constexpr int MaxRowNumber = 1048576;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The usual rows after the scanner's element start or end, read at once and passed over.
bool readUsualRows(XmlScanner& xml, XlsxRowCollector* rows, QString* error)
{
    qsizetype read = 0;
    // The scanner skips exactly the bytes of the whole rows placed, so its next token is the first
    // row of another shape or the end of sheetData.
    if (!ReadUsualXlsxRows(xml.unread(), rows, &read, error))
        return false;
    xml.passOver(read);
    return true;
}

} // namespace

void XlsxRowCollector::startRow(QByteArrayView number)
{
    bool ok = false;
    const int line = XlsxIntOf(number, &ok);
    // A missing, unreadable or out-of-range number follows the last row: after r="5", a row
    // without r becomes 6; the first such row of a sheet is 1.
    m_lastLine = ok && line > 0 && line <= MaxRowNumber ? line : m_lastLine + 1;
    m_row = TableRow{m_lastLine, {}};
    m_row.cells.reserve(m_lastWidth); // rows of a list are alike
    m_inRow = true;
    m_nextColumn = 0;
}

int XlsxRowCollector::columnOf(QByteArrayView reference)
{
    // An empty reference takes the column after the last cell's, so two cells without r fill
    // columns 0 and 1.
    const int column = reference.isEmpty() ? m_nextColumn : XlsxColumnOf(reference);
    if (column < 0 || column >= XlsxMaxColumns)
        return -1;
    m_nextColumn = column + 1;
    return column;
}

void XlsxRowCollector::placeCell(int column, TableCell&& cell)
{
    if (cell.text.isEmpty() && !cell.isNumber)
        return; // a formatted but empty cell
    // Cells usually come left to right and are appended; a gap, as from column 0 to 3, is filled
    // with empty cells by resizing to 4, and a column already held is overwritten.
    if (m_row.cells.size() == column) {
        m_row.cells.append(std::move(cell));
        return;
    }
    if (m_row.cells.size() < column)
        m_row.cells.resize(column + 1);
    m_row.cells[column] = std::move(cell);
}

bool XlsxRowCollector::endRow(QString* error)
{
    m_inRow = false;
    // The width is taken before the row is moved out, so the next row reserves it even when this
    // one is dropped as empty.
    m_lastWidth = m_row.cells.size();
    TableRow row = std::move(m_row);
    m_row = {};
    if (row.isEmpty())
        return true;
    // Checked before appending: the 50,000th row is kept, and one more non-empty row fails.
    if (m_table.rows.size() >= MaxTableRows)
        return fail(error,
                    QStringLiteral("表格超过 %1 行，不像要导入的名单，已停止读取。请只保留需要导入的行。")
                        .arg(MaxTableRows));
    // The count includes the empty cells that fill gaps.
    m_cells += row.cells.size();
    if (m_cells > MaxTableCells)
        return fail(error, QStringLiteral("表格的单元格过多，不像要导入的名单，已停止读取。"));
    m_table.rows.append(std::move(row));
    return true;
}

void XlsxRowCollector::backTo(int mark)
{
    // Back to the number held before a row that ReadUsualXlsxRows declined, so the token by token
    // reading numbers that row the same way.
    m_lastLine = mark;
    m_row = {};
    m_inRow = false;
}

bool ReadXlsxSheetRows(QByteArrayView data, const QString& part, const XlsxSheetContext& context,
                       XlsxSheetReading reading, Table* table, QString* error)
{
    const bool atOnce = reading == XlsxSheetReading::UsualRowsAtOnce;
    XmlScanner xml(data);
    XlsxRowCollector rows(context);
    for (XmlScanner::Token token = xml.next(); token != XmlScanner::Token::Finished && !xml.failed();
         token = xml.next()) {
        // After a row's end, the at-once reading takes the usual rows that follow straight from
        // the bytes.
        if (token == XmlScanner::Token::EndElement && xml.isNamed("row") && rows.inRow()) {
            if (!rows.endRow(error) || (atOnce && !readUsualRows(xml, &rows, error)))
                return false;
            continue;
        }
        if (token != XmlScanner::Token::StartElement)
            continue;
        if (xml.isNamed("sheetData")) {
            // For <sheetData/> the scanner has an end pending and offers no bytes, so nothing is
            // read at once.
            if (atOnce && !rows.inRow() && !readUsualRows(xml, &rows, error))
                return false;
        } else if (xml.isNamed("row")) {
            rows.startRow(xml.attribute("r"));
        } else if (xml.isNamed("c") && rows.inRow()) {
            const int column = rows.columnOf(xml.attribute("r"));
            if (column < 0)
                return fail(error, XlsxBrokenPartText(part));
            TableCell cell;
            if (!ReadXlsxCell(xml, context, &rows.scratch(), &cell))
                break;
            rows.placeCell(column, std::move(cell));
        }
    }
    // The table is written only past this check, so on any failure the caller's table stays as it
    // was.
    if (xml.failed())
        return fail(error, XlsxBrokenPartText(part));
    *table = rows.takeTable();
    return true;
}

} // namespace vantrel
