/*
 * Sets the page setup and title row shared by the XLSX export's sheets through the library's
 * function table. Each setup function reports only the first failing library call, as chosen by
 * firstFailure. HeaderFooterText escapes the page header and shortens it to fit the header length.
 */
#include "export/XlsxPrint.h"

#include <initializer_list>

namespace vantrel
{
namespace
{

constexpr uint8_t PaperA4 = 9;
constexpr double TitleRowPoints = 32; // two lines of the title, should it wrap
// Header and footer texts are at most 255 bytes, their codes included.
constexpr qsizetype HeaderBytes = 240;
const QString PageNumberFooter = QStringLiteral("第 &P 页，共 &N 页");

lxw_error firstFailure(std::initializer_list<lxw_error> results)
{
    for (const lxw_error result : results)
        if (result != LXW_NO_ERROR)
            return result;
    return LXW_NO_ERROR;
}

} // namespace

QByteArray HeaderFooterText(const QString& text)
{
    // Drops one character from the unescaped text and escapes again, because doubling & changes
    // the length; 100 Chinese characters (300 bytes) end at 80 (240 bytes).
    for (QString kept = text;; kept.chop(1)) {
        QString escaped = kept;
        escaped.replace(u'&', QStringLiteral("&&"));
        const QByteArray bytes = escaped.toUtf8();
        if (bytes.size() <= HeaderBytes)
            return bytes;
    }
}

lxw_error SetUpSheetPrint(const XlsxFunctions& x, lxw_worksheet* sheet, const SheetPrint& print)
{
    x.worksheet_set_landscape(sheet);
    x.worksheet_set_paper(sheet, PaperA4);
    x.worksheet_fit_to_pages(sheet, 1, 0);
    const QByteArray header = "&C" + HeaderFooterText(print.header);
    const QByteArray footer = "&C" + PageNumberFooter.toUtf8();
    // All four calls run left to right before the first failure is picked; headingRows 2 repeats
    // rows 0 and 1.
    return firstFailure({x.worksheet_repeat_rows(sheet, 0, lxw_row_t(print.headingRows - 1)),
                         print.repeatNames ? x.worksheet_repeat_columns(sheet, 0, 0) : LXW_NO_ERROR,
                         x.worksheet_set_header(sheet, header.constData()),
                         x.worksheet_set_footer(sheet, footer.constData())});
}

lxw_error WriteTitleRow(const XlsxFunctions& x, lxw_worksheet* sheet, const SheetPrint& print,
                        lxw_format* format)
{
    const QByteArray title = print.title.toUtf8();
    const lxw_error height = x.worksheet_set_row(sheet, 0, TitleRowPoints, nullptr);
    // With only the first column there is nothing to merge, so the title goes into that one cell.
    if (print.lastColumn < 1)
        return firstFailure({height, x.worksheet_write_string(sheet, 0, 0, title.constData(), format)});
    return firstFailure({height, x.worksheet_merge_range(sheet, 0, 0, 0, lxw_col_t(print.lastColumn),
                                                         title.constData(), format)});
}

} // namespace vantrel
