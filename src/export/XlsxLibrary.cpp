/*
 * Loads the XLSX writing library on demand and gathers the functions the export calls into one
 * pointer table. XlsxLibrary keeps a single process-wide table behind a mutex and fills it through
 * ResolveXlsxFunctions. Any failure gives the Chinese text from unavailableText, which names the
 * library file and the reason and points to CSV or PDF.
 */
#include "export/XlsxLibrary.h"

#include "store/RecordSet.h"

#include <QLibrary>
#include <QMutex>

namespace vantrel
{
namespace
{

QString unavailableText(const QLibrary& library, const QString& reason)
{
    return QStringLiteral("无法载入写 XLSX 文件所需的程序库 %1（%2）。\n可改用 CSV 或 PDF 格式导出。")
        .arg(library.fileName(), reason);
}

// Looks up `name` and casts it to the table member's pointer type; a missing symbol is named in
// the error, for example 缺少函数 worksheet_set_row.
template <typename Function>
bool resolve(QLibrary& library, const char* name, Function* function, QString* error)
{
    *function = reinterpret_cast<Function>(library.resolve(name));
    return *function ||
           Fail(error, unavailableText(library, QStringLiteral("缺少函数 %1").arg(QLatin1String(name))));
}

} // namespace

bool ResolveXlsxFunctions(QLibrary& library, XlsxFunctions* f, QString* error)
{
    if (!library.load())
        return Fail(error, unavailableText(library, library.errorString()));
// #name makes the member name the symbol string, so member and symbol always match; the && chain
// stops at the first missing function, so the error names only that one.
#define VANTREL_RESOLVE(name) resolve(library, #name, &f->name, error)
    return VANTREL_RESOLVE(workbook_new_opt) && VANTREL_RESOLVE(workbook_close) &&
           VANTREL_RESOLVE(workbook_add_format) && VANTREL_RESOLVE(workbook_add_worksheet) &&
           VANTREL_RESOLVE(format_set_bold) && VANTREL_RESOLVE(format_set_top) &&
           VANTREL_RESOLVE(format_set_bottom) && VANTREL_RESOLVE(format_set_num_format) &&
           VANTREL_RESOLVE(format_set_align) && VANTREL_RESOLVE(format_set_bg_color) &&
           VANTREL_RESOLVE(worksheet_set_column) && VANTREL_RESOLVE(worksheet_freeze_panes) &&
           VANTREL_RESOLVE(worksheet_write_string) && VANTREL_RESOLVE(worksheet_write_number) &&
           VANTREL_RESOLVE(worksheet_write_blank) && VANTREL_RESOLVE(format_set_text_wrap) &&
           VANTREL_RESOLVE(format_set_font_size) && VANTREL_RESOLVE(worksheet_set_row) &&
           VANTREL_RESOLVE(worksheet_merge_range) && VANTREL_RESOLVE(worksheet_set_landscape) &&
           VANTREL_RESOLVE(worksheet_set_paper) && VANTREL_RESOLVE(worksheet_fit_to_pages) &&
           VANTREL_RESOLVE(worksheet_repeat_rows) && VANTREL_RESOLVE(worksheet_repeat_columns) &&
           VANTREL_RESOLVE(worksheet_set_header) && VANTREL_RESOLVE(worksheet_set_footer) &&
           VANTREL_RESOLVE(lxw_strerror);
#undef VANTREL_RESOLVE
}

const XlsxFunctions* XlsxLibrary(QString* error)
{
    static QMutex mutex;
    static XlsxFunctions functions;
    static bool loaded = false;
    const QMutexLocker lock(&mutex);
    // After a failed load, loaded stays false, so the next call loads and resolves again under the
    // same lock.
    if (!loaded) {
        // The version the declarations were compiled against (ignored where libraries carry none).
        QLibrary library(QStringLiteral("xlsxwriter"), QStringLiteral(LXW_SOVERSION));
        loaded = ResolveXlsxFunctions(library, &functions, error);
    }
    return loaded ? &functions : nullptr;
}

} // namespace vantrel
