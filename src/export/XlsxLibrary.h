#pragma once

// The XLSX writing library, loaded when the first XLSX export runs rather than with the program:
// the functions the export calls, resolved into one table. Widget-free.

#include <QString>
#include <xlsxwriter.h>

class QLibrary;

namespace vantrel
{

struct XlsxFunctions {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_top) format_set_top = nullptr;
    decltype(&::format_set_bottom) format_set_bottom = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::format_set_align) format_set_align = nullptr;
    decltype(&::format_set_bg_color) format_set_bg_color = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_blank) worksheet_write_blank = nullptr;
    decltype(&::format_set_text_wrap) format_set_text_wrap = nullptr;
    decltype(&::format_set_font_size) format_set_font_size = nullptr;
    decltype(&::worksheet_set_row) worksheet_set_row = nullptr;
    decltype(&::worksheet_merge_range) worksheet_merge_range = nullptr;
    decltype(&::worksheet_set_landscape) worksheet_set_landscape = nullptr;
    decltype(&::worksheet_set_paper) worksheet_set_paper = nullptr;
    decltype(&::worksheet_fit_to_pages) worksheet_fit_to_pages = nullptr;
    decltype(&::worksheet_repeat_rows) worksheet_repeat_rows = nullptr;
    decltype(&::worksheet_repeat_columns) worksheet_repeat_columns = nullptr;
    decltype(&::worksheet_set_header) worksheet_set_header = nullptr;
    decltype(&::worksheet_set_footer) worksheet_set_footer = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
};

// Loads `library` and resolves every function of the table; false, with the reason in Chinese,
// when the library cannot be loaded or lacks one of them.
bool ResolveXlsxFunctions(QLibrary& library, XlsxFunctions* functions, QString* error);

// The system's library, loaded at the first call and kept for the rest of the run; null, with
// the reason in Chinese, when it cannot be loaded (a later call tries again).
const XlsxFunctions* XlsxLibrary(QString* error);

} // namespace vantrel
