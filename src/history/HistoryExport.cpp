/*
 * Writes the history rows that a filter lets through to a CSV or XLSX file, newest first, taking
 * each row from the book's readHistory callback and writing it at once into a
 * platform::StagedFile, which is committed only after every row was read and written. Both formats
 * get the same seven columns: the header from HistoryHeaders and each row from HistoryCells,
 * worded with the book's legend and leave kinds. The XLSX path uses the function table from
 * XlsxLibrary. XlsxSheets carries the current worksheet and row between callbacks and starts a new
 * worksheet once one is full.
 */
#include "history/HistoryExport.h"

#include "export/CsvExport.h"
#include "export/XlsxLibrary.h"
#include "model/AttendanceBook.h"
#include "platform/Files.h"
#include "platform/SafeFiles.h"
#include "store/StoreError.h"

#include <QFile>

namespace vantrel
{
namespace
{

// Put first in the CSV file, ahead of the header, so that programs reading it take the text as
// UTF-8.
const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// Each cell goes through CsvTextCell and the cells are joined by commas; the line ends in CRLF, so
// {"a", "b"} becomes CsvTextCell("a") + ',' + CsvTextCell("b") + "\r\n".
QByteArray csvLine(const QStringList& cells)
{
    QByteArray line;
    for (const QString& cell : cells) {
        if (!line.isEmpty())
            line += ',';
        line += CsvTextCell(cell);
    }
    return line + LineEnd;
}

// Read once per export, not once per row.
HistoryWords wordsOf(const AttendanceBook& book)
{
    return {book.legend(), book.leaveKinds()};
}

// State shared by nextSheet, writeRow and the read callback: `sheets` counts the worksheets made
// so far (it names them), and `row` is the next row to write in the current sheet.
struct XlsxSheets {
    const XlsxFunctions& x;
    lxw_workbook* book;
    lxw_format* bold = nullptr;
    lxw_worksheet* sheet = nullptr;
    int sheets = 0;
    lxw_row_t row = 0;

    // Stops at the first cell that fails and returns its error without advancing `row`.
    lxw_error writeRow(const QStringList& cells, lxw_format* format)
    {
        for (int column = 0; column < cells.size(); ++column) {
            const QByteArray text = cells[column].toUtf8();
            if (const lxw_error failed =
                    x.worksheet_write_string(sheet, row, lxw_col_t(column), text.constData(), format))
                return failed;
        }
        ++row;
        return LXW_NO_ERROR;
    }

    // The first sheet is named 修改记录 and later ones 修改记录2, 修改记录3 and so on. Column 0 (time) gets
    // width 20 and columns 4 to 6 (object, old value, new value) get width 30. The header row is
    // frozen and written in bold, so `row` is 1 when this succeeds.
    lxw_error nextSheet()
    {
        ++sheets;
        const QByteArray name =
            QStringLiteral("修改记录%1").arg(sheets > 1 ? QString::number(sheets) : QString()).toUtf8();
        sheet = x.workbook_add_worksheet(book, name.constData());
        if (!sheet)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        row = 0;
        x.worksheet_set_column(sheet, 0, 0, 20, nullptr);
        x.worksheet_set_column(sheet, 4, 6, 30, nullptr);
        x.worksheet_freeze_panes(sheet, 1, 0);
        return writeRow(HistoryHeaders(), bold);
    }
};

} // namespace

bool WriteHistoryCsv(const AttendanceBook& book, const HistoryFilter& filter, const QString& path,
                     qint64* rows, QString* error)
{
    *rows = 0;
    platform::StagedFile file;
    if (!file.open(path, error))
        return false;
    file.write(ByteOrderMark);
    file.write(csvLine(HistoryHeaders()));
    const HistoryWords words = wordsOf(book);
    // Never stops the read. Any failure comes from readHistory itself, and then commit is never
    // reached.
    const auto take = [&](const HistoryEntry& entry) {
        file.write(csvLine(HistoryCells(entry, words)));
        ++*rows;
        return true;
    };
    if (!book.readHistory(filter, 0, 0, take, error))
        return false;
    return platform::Files::instance().commit(file, error);
}

bool WriteHistoryXlsx(const AttendanceBook& book, const HistoryFilter& filter, const QString& path,
                      qint64* rows, QString* error)
{
    *rows = 0;
    const XlsxFunctions* library = XlsxLibrary(error);
    if (!library)
        return false;
    platform::StagedFile file;
    if (!file.open(path, error))
        return false;
    const QByteArray staged = QFile::encodeName(file.stagedPath());
    lxw_workbook_options options = {};
    // In constant-memory mode the library writes each row out once the next row begins. The rows
    // must therefore come in row order, which the single pass below keeps.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = library->workbook_new_opt(staged.constData(), &options);
    if (!workbook)
        return Fail(error, QStringLiteral("无法创建工作簿"));
    XlsxSheets sheets{*library, workbook};
    sheets.bold = library->workbook_add_format(workbook);
    library->format_set_bold(sheets.bold);
    // If the first sheet cannot be made, readHistory is never called and the error is reported
    // below.
    lxw_error failed = sheets.nextSheet();
    const HistoryWords words = wordsOf(book);
    const auto take = [&](const HistoryEntry& entry) {
        // The header counts in `row`. After 1,000,000 data rows `row` is 1,000,001, which exceeds
        // HistoryRowsPerSheet, so the next entry opens a new sheet. Each sheet thus holds at most
        // 1,000,001 rows.
        if (sheets.row > lxw_row_t(HistoryRowsPerSheet))
            failed = sheets.nextSheet();
        if (failed == LXW_NO_ERROR)
            failed = sheets.writeRow(HistoryCells(entry, words), nullptr);
        ++*rows;
        // Returning false on a library error stops readHistory early.
        return failed == LXW_NO_ERROR;
    };
    QString readError;
    const bool read = failed == LXW_NO_ERROR && book.readHistory(filter, 0, 0, take, &readError);
    // Closed whatever happened, after the read, because closing is what finishes the staged file.
    const lxw_error closed = library->workbook_close(workbook);
    // A read error is reported before any library error. Otherwise the message comes from the
    // first write error or, failing that, from the close.
    if (!readError.isEmpty())
        return Fail(error, readError);
    if (failed != LXW_NO_ERROR || closed != LXW_NO_ERROR || !read)
        return Fail(error, QStringLiteral("无法写入工作簿：%1")
                               .arg(QString::fromUtf8(
                                   library->lxw_strerror(failed != LXW_NO_ERROR ? failed : closed))));
    return platform::Files::instance().commit(file, error);
}

} // namespace vantrel
