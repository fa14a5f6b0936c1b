/*
 * Reads an .xls workbook in memory through libfreexl, but only after checks that come first. The
 * bytes must carry the compound file signature, yield a "Workbook" or "Book" stream through
 * ReadCompoundStream, and pass CheckXlsRecords. Only then are they put in a MemoryFile, because
 * libfreexl opens by path. Each sheet is selected in turn and read by readSheet, with a single
 * cell count shared across all sheets so that the limit applies to the whole workbook.
 */
#include "tables/XlsReader.h"

#include "platform/MemoryFile.h"
#include "tables/CompoundFile.h"
#include "tables/XlsRecords.h"
#include "tables/XlsxReader.h"

#include <freexl.h>

#include <cmath>

namespace vantrel
{

namespace
{

const QByteArray CompoundFileSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString brokenText()
{
    return QStringLiteral("文件不是旧格式（.xls）的工作簿，或者已损坏，无法读取。");
}

QString tooManyCellsText()
{
    return QStringLiteral("工作簿的单元格过多，不像要导入的表格，已停止读取。");
}

// A workbook open in libfreexl, closed with this object.
class XlsHandle
{
public:
    XlsHandle() = default;
    // Copies are deleted, so each handle is closed once.
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;

    bool open(const QString& path)
    {
        const void* handle = nullptr;
        // m_handle is set only on success, so a failed open is never closed.
        if (freexl_open(path.toLocal8Bit().constData(), &handle) != FREEXL_OK)
            return false;
        m_handle = handle;
        return true;
    }
    const void* get() const { return m_handle; }
    unsigned int info(unsigned short what) const
    {
        unsigned int value = 0;
        // Returns 0 when the query fails, so an unknown sheet count reads as no sheets and is
        // refused below.
        return freexl_get_info(m_handle, what, &value) == FREEXL_OK ? value : 0;
    }

private:
    const void* m_handle = nullptr;
};

QString numberText(double value)
{
    // Uses 15 significant digits; for example, 0.1 + 0.2 prints as "0.3".
    return QString::number(value, 'g', 15);
}

TableCell cellOf(const FreeXL_CellValue& value)
{
    TableCell cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.isNumber = true;
        cell.number = value.value.int_value;
        cell.text = QString::number(value.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        // A non-finite double yields an empty cell that is not a number, which readSheet skips.
        if (std::isfinite(value.value.double_value)) {
            cell.isNumber = true;
            cell.number = value.value.double_value;
            cell.text = numberText(cell.number);
        }
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        if (value.value.text_value)
            cell.text = QString::fromUtf8(value.value.text_value);
        // Only DATE cells get a date; text that is not ISO leaves it invalid.
        if (value.type == FREEXL_CELL_DATE)
            cell.date = QDate::fromString(cell.text, Qt::ISODate);
        break;
    default:
        break;
    }
    return cell;
}

// The active sheet's rows; `cells` counts the cells of all sheets read so far.
bool readSheet(const XlsHandle& workbook, Table* table, qint64* cells, QString* error)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(workbook.get(), &rows, &columns) != FREEXL_OK)
        return fail(error, brokenText());
    // Rows are checked first, then rows times columns is added to the running total. For example,
    // two sheets of 1000 × 100 count 200000 cells.
    if (qint64(rows) > MaxTableRows)
        return fail(error,
                    QStringLiteral("工作表超过 %1 行，不像要导入的表格，已停止读取。").arg(MaxTableRows));
    *cells += qint64(rows) * columns;
    if (*cells > MaxTableCells)
        return fail(error, tooManyCellsText());
    for (unsigned int r = 0; r < rows; ++r) {
        // Lines are 1-based, matching the spreadsheet's row numbers.
        TableRow row{int(r) + 1, {}};
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(workbook.get(), r, c, &value) != FREEXL_OK)
                return fail(error, brokenText());
            const TableCell cell = cellOf(value);
            if (cell.text.isEmpty() && !cell.isNumber)
                continue;
            // Resizing pads skipped columns with empty cells, so each cell keeps its column index.
            row.cells.resize(c + 1);
            row.cells[c] = cell;
        }
        if (!row.isEmpty())
            table->rows.append(row);
    }
    return true;
}

} // namespace

bool ReadXlsSheets(const QByteArray& bytes, QVector<XlsSheet>* sheets, QString* error)
{
    QByteArray stream;
    if (!bytes.startsWith(CompoundFileSignature) ||
        !ReadCompoundStream(bytes, {QStringLiteral("Workbook"), QStringLiteral("Book")}, &stream))
        return fail(error, brokenText());
    switch (CheckXlsRecords(stream, MaxTableCells)) {
    case XlsRecordsCheck::Readable:
        break;
    case XlsRecordsCheck::Damaged:
        return fail(error, brokenText());
    case XlsRecordsCheck::TooManyCells:
        return fail(error, tooManyCellsText());
    }
    // `file` is declared before `workbook`, so libfreexl closes before the memory file goes away.
    platform::MemoryFile file;
    if (!file.hold(bytes, error))
        return false;
    XlsHandle workbook;
    if (!workbook.open(file.path()))
        return fail(error, brokenText());
    if (workbook.info(FREEXL_BIFF_PASSWORD) == FREEXL_BIFF_OBFUSCATED)
        return fail(error, QStringLiteral("工作簿设有打开密码，无法读取。请在表格软件中取消密码后再导入。"));
    const unsigned int count = workbook.info(FREEXL_BIFF_SHEET_COUNT);
    QVector<XlsSheet> read;
    qint64 cells = 0;
    for (unsigned int index = 0; index < count; ++index) {
        const char* name = nullptr;
        // Selecting the sheet is needed because readSheet reads the active sheet.
        if (freexl_get_worksheet_name(workbook.get(), static_cast<unsigned short>(index), &name) !=
                FREEXL_OK ||
            freexl_select_active_worksheet(workbook.get(), static_cast<unsigned short>(index)) != FREEXL_OK)
            return fail(error, brokenText());
        XlsSheet sheet{name ? QString::fromUtf8(name) : QString(), {}};
        if (!readSheet(workbook, &sheet.table, &cells, error))
            return false;
        read.append(sheet);
    }
    if (read.isEmpty())
        return fail(error, brokenText());
    *sheets = read;
    return true;
}

} // namespace vantrel
