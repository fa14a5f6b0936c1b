/*
 * XlsxWorkbook creates each workbook in a temporary folder and adds its three number styles before
 * any sheet. It then writes every sheet cell by cell, closes the book through libxlsxwriter and
 * reads the finished file back as bytes, so tests can pass those bytes straight to readers that
 * take bytes. spreadsheetSerial gives the number a dated cell holds. The one-sheet overload puts
 * its rows under the name Sheet1.
 */
#pragma once

// Writes small XLSX workbooks for the punch readers' tests with libxlsxwriter: texts as strings,
// numbers as numbers, dates and date-times as numbers styled as such, as spreadsheet programs and
// the apps that export punches store them.

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <xlsxwriter.h>

namespace vantrel::test
{

using SheetRows = QList<QVariantList>;
using NamedSheets = QList<QPair<QString, SheetRows>>;

// Counts whole days from the spreadsheet base day, then adds the time of day as a fraction of
// 86,400,000 ms. A moment one day and six hours after the base gives 1 + 21,600,000 / 86,400,000 =
// 1.25. Seconds and milliseconds count toward the fraction too.
inline double spreadsheetSerial(const QDateTime& when)
{
    return double(QDate(1899, 12, 30).daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

inline QByteArray XlsxWorkbook(const NamedSheets& sheets)
{
    // The folder and the file in it are deleted when this object goes out of scope, so the bytes
    // have to be read back before the function returns.
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("made.xlsx")).toLocal8Bit();
    lxw_workbook* book = workbook_new(path.constData());
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(book);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm");
    lxw_format* timeFormat = workbook_add_format(book);
    format_set_num_format(timeFormat, "hh:mm");
    for (const auto& [name, rows] : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, name.toUtf8().constData());
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant& value = rows[r][c];
                const auto row = lxw_row_t(r);
                const auto column = lxw_col_t(c);
                // Each cell is chosen by its variant type. A date is written as the serial of its
                // midnight, and a time as the day fraction alone, with no day part. Int and Double
                // become plain numbers, and anything else becomes text through toString. An empty
                // string, a null variant or a missing cell in a short row writes nothing and
                // leaves the cell blank.
                if (value.typeId() == QMetaType::QDate)
                    worksheet_write_number(sheet, row, column, spreadsheetSerial(value.toDate().startOfDay()),
                                           dateFormat);
                else if (value.typeId() == QMetaType::QDateTime)
                    worksheet_write_number(sheet, row, column, spreadsheetSerial(value.toDateTime()),
                                           dateTimeFormat);
                else if (value.typeId() == QMetaType::QTime)
                    worksheet_write_number(sheet, row, column,
                                           value.toTime().msecsSinceStartOfDay() / 86400000.0, timeFormat);
                else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int)
                    worksheet_write_number(sheet, row, column, value.toDouble(), nullptr);
                else if (!value.toString().isEmpty())
                    worksheet_write_string(sheet, row, column, value.toString().toUtf8().constData(),
                                           nullptr);
            }
    }
    // Closing writes the file out. If closing fails, the caller gets empty bytes, just as when the
    // written file cannot be opened again, so callers cannot tell the two apart.
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray XlsxWorkbook(const SheetRows& rows)
{
    return XlsxWorkbook(NamedSheets{{QStringLiteral("Sheet1"), rows}});
}

} // namespace vantrel::test
