/*
 * Writes a PeriodExport to an XLSX workbook through the XlsxFunctions table of library calls.
 * WriteXlsxExport first refuses a period too wide or too long for a sheet. It then loads the
 * library, opens a staged file and creates a constant-memory workbook. writeSheets adds the
 * summary sheet, the day grid and the detail sheets in that order, all sharing one Formats set.
 * The workbook is closed even after a failed or cancelled write, and the staged file is committed
 * only when every step succeeded and no cancellation came meanwhile.
 */
#include "export/XlsxExport.h"

#include "app/ErrorText.h"
#include "export/ExportTables.h"
#include "export/XlsxLibrary.h"
#include "export/XlsxPrint.h"
#include "platform/Files.h"
#include "store/RecordSet.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vantrel
{
namespace
{

constexpr lxw_color_t DayOffShade = 0xE0E0E0;
// Column widths are in the library's character units: at least 8, text width plus 2, at most 60.
constexpr double NameColumnMinimum = 8;
constexpr double ColumnPadding = 2;
constexpr double WidestColumn = 60;
// 员工, 工号 and 部门 lead the day grid; the detail sheet has 工号 and 部门 from this column on.
constexpr int PersonColumns = 3;
// Detail columns: 0 name, 1 date, 2 weekday, 3 mark, 4 remark, then 5 工号 and 6 部门.
constexpr lxw_col_t DetailPersonColumn = 5;
// Spreadsheet dates are day counts from this day, so a date N days later is written as the number
// N and shown through a date format.
const QDate SpreadsheetDayZero(1899, 12, 30);

// Made once by makeFormats and shared by every sheet; the workbook owns them, and categories holds
// one per status category in legend order.
struct Formats {
    lxw_format* title = nullptr;
    lxw_format* heading = nullptr;
    lxw_format* dayHeading = nullptr;
    lxw_format* dayOffHeading = nullptr;
    lxw_format* date = nullptr;
    lxw_format* total = nullptr;
    lxw_format* dayOff = nullptr;
    std::array<lxw_format*, StatusCategoryCount> categories{};
};

// Stored colours are 0x00BBGGRR; spreadsheets want 0xRRGGBB.
lxw_color_t spreadsheetColour(Colorref colour)
{
    // E.g. stored 0x00336699 has red 0x99, green 0x66 and blue 0x33, and becomes 0x996633.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

Formats makeFormats(const XlsxFunctions& x, lxw_workbook* book, const LegendEntries& legend)
{
    Formats formats;
    formats.title = x.workbook_add_format(book);
    x.format_set_bold(formats.title);
    x.format_set_text_wrap(formats.title);
    x.format_set_align(formats.title, LXW_ALIGN_VERTICAL_CENTER);
    formats.heading = x.workbook_add_format(book);
    x.format_set_bold(formats.heading);
    x.format_set_bottom(formats.heading, LXW_BORDER_THIN);
    formats.dayHeading = x.workbook_add_format(book);
    x.format_set_num_format(formats.dayHeading, "m/d");
    x.format_set_align(formats.dayHeading, LXW_ALIGN_CENTER);
    formats.dayOffHeading = x.workbook_add_format(book);
    x.format_set_num_format(formats.dayOffHeading, "m/d");
    x.format_set_align(formats.dayOffHeading, LXW_ALIGN_CENTER);
    x.format_set_bg_color(formats.dayOffHeading, DayOffShade);
    formats.date = x.workbook_add_format(book);
    x.format_set_num_format(formats.date, "yyyy-mm-dd");
    formats.total = x.workbook_add_format(book);
    x.format_set_bold(formats.total);
    x.format_set_top(formats.total, LXW_BORDER_THIN);
    formats.dayOff = x.workbook_add_format(book);
    x.format_set_bg_color(formats.dayOff, DayOffShade);
    // legend must have at least StatusCategoryCount entries, since entry n colours category n + 1.
    for (std::size_t n = 0; n < formats.categories.size(); ++n) {
        formats.categories[n] = x.workbook_add_format(book);
        x.format_set_bg_color(formats.categories[n], spreadsheetColour(legend[n].colour));
        x.format_set_align(formats.categories[n], LXW_ALIGN_CENTER);
    }
    return formats;
}

double fittingWidth(int columns)
{
    // E.g. 3 columns of text give max(8, 5) = 8, 20 give 22, and 70 are capped at 60.
    return std::min(WidestColumn, std::max(NameColumnMinimum, columns + ColumnPadding));
}

int widestText(const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, TextColumns(text));
    return widest;
}

void writeText(const XlsxFunctions& x, lxw_worksheet* sheet, int row, int column, const QString& text,
               lxw_format* format = nullptr)
{
    // The UTF-8 copy lives only for this call.
    x.worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), format);
}

void writeRowTexts(const XlsxFunctions& x, lxw_worksheet* sheet, int row, const QStringList& texts,
                   lxw_format* format)
{
    for (int i = 0; i < texts.size(); ++i)
        writeText(x, sheet, row, i, texts.at(i), format);
}

double spreadsheetDate(const QDate& day)
{
    return double(SpreadsheetDayZero.daysTo(day));
}

void writeSummaryRow(const XlsxFunctions& x, lxw_worksheet* sheet, int row, const PeriodExport& period,
                     const SummaryRow& summary, lxw_format* format)
{
    const QStringList labels = SummaryLabels(summary);
    writeRowTexts(x, sheet, row, labels, format);
    const QList<int> halves = SummaryHalves(period, summary);
    for (int i = 0; i < halves.size(); ++i) {
        // Numbers follow the labels. An unknown count is written as the text UnknownText; any
        // other is written as days (halves divided by HalvesPerDay) in the row's format.
        const int column = int(i + labels.size());
        if (halves.at(i) == UnknownHalves)
            writeText(x, sheet, row, column, UnknownText, format);
        else
            x.worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column),
                                     double(halves.at(i)) / HalvesPerDay, format);
    }
}

// The widths of the columns that say who a row is about: 员工, 工号, 部门.
std::array<double, PersonColumns> personWidths(const PeriodExport& period)
{
    // The headings are included so a column is never narrower than its heading.
    QStringList staffNumbers = {QStringLiteral("工号")};
    QStringList departments = {QStringLiteral("部门")};
    for (const SummaryRow& row : period.summary) {
        staffNumbers.append(row.staffNumber);
        departments.append(row.department);
    }
    return {fittingWidth(widestText(period.employees)), fittingWidth(widestText(staffNumbers)),
            fittingWidth(widestText(departments))};
}

void setColumnWidth(const XlsxFunctions& x, lxw_worksheet* sheet, lxw_col_t column, double width)
{
    x.worksheet_set_column(sheet, column, column, width, nullptr);
}

SheetPrint printOf(const PeriodExport& period, const QString& title, int headingRows, int lastColumn,
                   bool repeatNames)
{
    // The first text is the title cells joined by a full-width space; the second is the title
    // followed by the period.
    return {TitleCells(period, title).join(QStringLiteral("　")),
            title + u' ' + PeriodText(period.first, period.last), headingRows, lastColumn, repeatNames};
}

// A sheet's name as the format allows it: at most 31 characters, none of []:*?/\.
QByteArray sheetName(QString name)
{
    constexpr qsizetype LongestSheetName = 31;
    // E.g. A/B becomes A_B; the cut to 31 counts UTF-16 units before the UTF-8 conversion.
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = u'_';
    return name.left(LongestSheetName).toUtf8();
}

lxw_error writeSummarySheet(const XlsxFunctions& x, lxw_workbook* book, const Formats& formats,
                            const PeriodExport& period)
{
    const QString title = SummaryTitleOf(period);
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, sheetName(title).constData());
    const QStringList headings = ExportSummaryHeadings(period);
    // Column 0 holds names and is at least 4 text columns wide.
    x.worksheet_set_column(sheet, 0, 0, fittingWidth(std::max(widestText(period.employees), 4)), nullptr);
    const std::array<double, PersonColumns> widths = personWidths(period);
    // Columns 1 and 2 (工号, 部门) take the person widths; every later column fits its heading.
    for (int i = 1; i < headings.size(); ++i)
        setColumnWidth(x, sheet, lxw_col_t(i),
                       i < PersonColumns ? widths[std::size_t(i)]
                                         : fittingWidth(TextColumns(headings.at(i))));
    // Freezes the title and heading rows and the name column.
    x.worksheet_freeze_panes(sheet, 2, 1);
    const SheetPrint print = printOf(period, title, 2, int(headings.size()) - 1, true);
    const lxw_error setUp = SetUpSheetPrint(x, sheet, print);
    const lxw_error titled = WriteTitleRow(x, sheet, print, formats.title);
    writeRowTexts(x, sheet, 1, headings, formats.heading);
    // Rows 0 and 1 are title and headings; employees start at row 2 and the total row follows the
    // last one.
    int row = 2;
    for (const SummaryRow& summary : period.summary)
        writeSummaryRow(x, sheet, row++, period, summary, nullptr);
    writeSummaryRow(x, sheet, row, period, period.total, formats.total);
    // The sheet's result is the print setup's error if any, else the title row's.
    return setUp != LXW_NO_ERROR ? setUp : titled;
}

int widestCaption(const LegendEntries& legend)
{
    int widest = 0;
    for (const LegendEntry& entry : legend)
        widest = std::max(widest, TextColumns(entry.caption));
    return widest;
}

lxw_error writeGridSheet(const XlsxFunctions& x, lxw_workbook* book, const Formats& formats,
                         const PeriodExport& period)
{
    // Row 0 is the title, row 1 the dates, row 2 the weekdays; employee e is on row e + 3, with
    // day d in column d + PersonColumns.
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, GridTitle.toUtf8().constData());
    const int days = period.dayCount();
    const std::array<double, PersonColumns> widths = personWidths(period);
    for (int i = 0; i < PersonColumns; ++i)
        setColumnWidth(x, sheet, lxw_col_t(i), widths[std::size_t(i)]);
    // All day columns share one width, fit to the widest legend caption and at least 5.
    x.worksheet_set_column(sheet, PersonColumns, lxw_col_t(days + PersonColumns - 1),
                           fittingWidth(std::max(widestCaption(period.legend), 5)), nullptr);
    x.worksheet_freeze_panes(sheet, 3, PersonColumns);
    const SheetPrint print = printOf(period, GridTitleOf(period), 3, days + PersonColumns - 1, true);
    const lxw_error setUp = SetUpSheetPrint(x, sheet, print);
    const lxw_error titled = WriteTitleRow(x, sheet, print, formats.title);
    // Filled by the date row and reused for the weekday row and for the shading of empty cells.
    std::vector<bool> dayOff(static_cast<std::size_t>(days));
    writeRowTexts(x, sheet, 1, PersonHeadings(), formats.heading);
    for (int d = 0; d < days; ++d) {
        const QDate day = period.first.addDays(d);
        dayOff[std::size_t(d)] = period.holidays.isDayOff(day);
        x.worksheet_write_number(sheet, 1, lxw_col_t(d + PersonColumns), spreadsheetDate(day),
                                 dayOff[std::size_t(d)] ? formats.dayOffHeading : formats.dayHeading);
    }
    for (int d = 0; d < days; ++d) {
        const QDate day = period.first.addDays(d);
        // Only the name's last character goes in the narrow day column.
        writeText(x, sheet, 2, d + PersonColumns, WeekdayName(day).right(1),
                  dayOff[std::size_t(d)] ? formats.dayOffHeading : formats.dayHeading);
    }
    // Caption n is stored at n - 1 and converted to UTF-8 once rather than per cell.
    std::array<QByteArray, StatusCategoryCount> captions;
    for (int n = 1; n <= StatusCategoryCount; ++n)
        captions[std::size_t(n - 1)] = period.captionOf(n).toUtf8();
    for (int e = 0; e < period.employees.size(); ++e) {
        const lxw_row_t row = lxw_row_t(e + 3);
        // Summary row e must describe employee e, since the labels come from there.
        writeRowTexts(x, sheet, int(row), SummaryLabels(period.summary.at(e)), nullptr);
        const QByteArray& grid = period.grid.at(e);
        for (int d = 0; d < days; ++d) {
            // A split day (afternoon >= 0) shows gridText in the morning category's colour.
            // Otherwise a whole-day category shows its caption, and otherwise a day off gets a
            // shaded blank. A working day with nothing is left unwritten.
            const int category = GridMorning(grid.at(d));
            const lxw_col_t column = lxw_col_t(d + PersonColumns);
            if (GridAfternoon(grid.at(d)) >= 0)
                writeText(x, sheet, int(row), int(column), period.gridText(grid.at(d)),
                          category > 0 ? formats.categories[std::size_t(category - 1)] : nullptr);
            else if (category > 0)
                x.worksheet_write_string(sheet, row, column, captions[std::size_t(category - 1)].constData(),
                                         formats.categories[std::size_t(category - 1)]);
            else if (dayOff[std::size_t(d)])
                x.worksheet_write_blank(sheet, row, column, formats.dayOff);
        }
    }
    return setUp != LXW_NO_ERROR ? setUp : titled;
}

// The detail rows, on as many sheets as the row limit asks: 考勤明细, 考勤明细2, ...
class DetailSheets
{
public:
    // Names, staff numbers, departments, captions and weekday names are turned into UTF-8 once
    // here, not per row; the weekdays are taken from a Monday on, so index dayOfWeek() - 1 picks
    // each.
    DetailSheets(const XlsxFunctions& x, lxw_workbook* book, const Formats& formats,
                 const PeriodExport& period, int rowLimit)
        : m_x(x), m_book(book), m_formats(formats), m_period(period), m_rowLimit(rowLimit)
    {
        for (const QString& name : period.employees)
            m_names.push_back(name.toUtf8());
        for (const SummaryRow& person : period.summary)
            m_people.push_back({person.staffNumber.toUtf8(), person.department.toUtf8()});
        for (int n = 1; n <= StatusCategoryCount; ++n)
            m_captions[std::size_t(n - 1)] = period.captionOf(n).toUtf8();
        for (int d = 0; d < 7; ++d)
            m_weekdays[std::size_t(d)] = WeekdayName(QDate(2024, 1, 1).addDays(d)).toUtf8();
    }

    void start()
    {
        // Before a new sheet, the previous one gets its remark width.
        if (m_sheet)
            finishSheet();
        ++m_count;
        // The first sheet is DetailTitle, later ones DetailTitle2, DetailTitle3 and so on.
        const QString name = m_count == 1 ? DetailTitle : DetailTitle + QString::number(m_count);
        m_sheet = m_x.workbook_add_worksheet(m_book, name.toUtf8().constData());
        const QStringList headings = DetailHeadings();
        // The remark column starts as wide as its heading and grows in write.
        m_widestRemark = TextColumns(headings.at(4));
        m_x.worksheet_set_column(m_sheet, 0, 0, fittingWidth(widestText(m_period.employees)), nullptr);
        m_x.worksheet_set_column(m_sheet, 1, 1, fittingWidth(10), nullptr);
        m_x.worksheet_set_column(m_sheet, 2, 2, fittingWidth(6), nullptr);
        m_x.worksheet_set_column(m_sheet, 3, 3, fittingWidth(widestCaption(m_period.legend)), nullptr);
        const std::array<double, PersonColumns> widths = personWidths(m_period);
        setColumnWidth(m_x, m_sheet, DetailPersonColumn, widths[1]);
        setColumnWidth(m_x, m_sheet, DetailPersonColumn + 1, widths[2]);
        m_x.worksheet_freeze_panes(m_sheet, 2, 0);
        const SheetPrint print =
            printOf(m_period, DetailTitleOf(m_period), 2, int(headings.size()) - 1, false);
        note(SetUpSheetPrint(m_x, m_sheet, print));
        note(WriteTitleRow(m_x, m_sheet, print, m_formats.title));
        writeRowTexts(m_x, m_sheet, 1, headings, m_formats.heading);
        m_row = 2;
    }

    void write(const DetailRow& detail)
    {
        // With a limit of 5, three details fill rows 2 to 4 and the fourth starts a new sheet at
        // row 2; limitRefusal requires at least 3 rows, so every new sheet takes at least one
        // detail.
        if (m_row >= lxw_row_t(m_rowLimit))
            start();
        const std::size_t e = std::size_t(detail.employee);
        note(m_x.worksheet_write_string(m_sheet, m_row, 0, m_names[e].constData(), nullptr));
        m_x.worksheet_write_number(m_sheet, m_row, 1, spreadsheetDate(detail.day), m_formats.date);
        m_x.worksheet_write_string(m_sheet, m_row, 2,
                                   m_weekdays[std::size_t(detail.day.dayOfWeek() - 1)].constData(), nullptr);
        lxw_format* categoryFormat =
            detail.category > 0 ? m_formats.categories[std::size_t(detail.category - 1)] : nullptr;
        // A half day or a leave kind needs markText; a plain whole-day category uses its cached
        // caption; category 0 with neither leaves the cell empty.
        if (detail.kind > 0 || detail.afternoon)
            writeText(m_x, m_sheet, int(m_row), 3,
                      m_period.markText(detail.category, detail.kind, detail.afternoon), categoryFormat);
        else if (detail.category > 0)
            m_x.worksheet_write_string(
                m_sheet, m_row, 3, m_captions[std::size_t(detail.category - 1)].constData(), categoryFormat);
        if (!detail.remark.isEmpty()) {
            note(m_x.worksheet_write_string(m_sheet, m_row, 4, detail.remark.toUtf8().constData(), nullptr));
            m_widestRemark = std::max(m_widestRemark, TextColumns(detail.remark));
        }
        // e indexes both m_names and m_people, so each employee must have a summary row.
        const auto& [staffNumber, department] = m_people[e];
        if (!staffNumber.isEmpty())
            note(m_x.worksheet_write_string(m_sheet, m_row, DetailPersonColumn, staffNumber.constData(),
                                            nullptr));
        if (!department.isEmpty())
            note(m_x.worksheet_write_string(m_sheet, m_row, DetailPersonColumn + 1, department.constData(),
                                            nullptr));
        ++m_row;
    }

    // Sets the last sheet's remark column to its widest remark; the first failure of the library.
    lxw_error finish()
    {
        finishSheet();
        return m_failure;
    }

private:
    void finishSheet() { m_x.worksheet_set_column(m_sheet, 4, 4, fittingWidth(m_widestRemark), nullptr); }
    // Keeps only the first failure; later results are dropped.
    void note(lxw_error result)
    {
        if (m_failure == LXW_NO_ERROR)
            m_failure = result;
    }

    const XlsxFunctions& m_x;
    lxw_workbook* m_book;
    const Formats& m_formats;
    const PeriodExport& m_period;
    int m_rowLimit;
    std::vector<QByteArray> m_names;
    std::vector<std::array<QByteArray, 2>> m_people;
    std::array<QByteArray, StatusCategoryCount> m_captions;
    std::array<QByteArray, 7> m_weekdays;
    lxw_worksheet* m_sheet = nullptr;
    lxw_row_t m_row = 0;
    int m_count = 0;
    int m_widestRemark = 0;
    lxw_error m_failure = LXW_NO_ERROR;
};

// Why the period does not fit a sheet of the format; empty when it does.
QString limitRefusal(const PeriodExport& period, const XlsxLimits& limits)
{
    const QString advice = QStringLiteral("没有导出。请缩短时间段或分部门导出，或改用 CSV 格式。");
    // E.g. with a limit of 100 columns, 98 days plus the 3 person columns need 101 and are
    // refused.
    if (period.dayCount() + PersonColumns > limits.columns)
        return QStringLiteral("时间段共 %1 天，考勤表超出 XLSX 工作表 %2 列的上限，")
                   .arg(period.dayCount())
                   .arg(limits.columns) +
               advice;
    // The summary's title, headings and total row; the detail sheets need room for one row each.
    if (period.employees.size() + 3 > limits.rows || limits.rows < 3)
        return QStringLiteral("共 %1 名员工，汇总超出 XLSX 工作表 %2 行的上限，")
                   .arg(period.employees.size())
                   .arg(limits.rows) +
               advice;
    return {};
}

QString libraryFailure(const XlsxFunctions& x, lxw_error failure)
{
    return QStringLiteral("无法写入工作簿：") + QString::fromUtf8(x.lxw_strerror(failure));
}

// Why the workbook could not be written: a full disk said as such, else the library's reason.
QString writeFailure(const XlsxFunctions& x, lxw_error failure, int systemError)
{
    // Disk full, file too large and, where defined, quota exceeded all count as a full disk.
    bool full = systemError == ENOSPC || systemError == EFBIG;
#ifdef EDQUOT
    full = full || systemError == EDQUOT;
#endif
    if (full)
        return FileErrorText(QFileDevice::ResourceError, QString::fromLocal8Bit(std::strerror(systemError)));
    return libraryFailure(x, failure);
}

// Writes the sheets into the open workbook; false, with the reason, when a write fails or is cancelled.
bool writeSheets(const XlsxFunctions& x, lxw_workbook* book, const PeriodExport& period,
                 const XlsxLimits& limits, QString* error, const KeepGoing& keepGoing)
{
    const Formats formats = makeFormats(x, book, period.legend);
    // The grid is written even after a summary failure; failure keeps the first error of the three
    // parts.
    lxw_error failure = writeSummarySheet(x, book, formats, period);
    const lxw_error grid = writeGridSheet(x, book, formats, period);
    if (failure == LXW_NO_ERROR)
        failure = grid;
    DetailSheets details(x, book, formats, period, limits.rows);
    details.start();
    // A failed or cancelled detail pass returns at once with the reason ForEachDetail set, and the
    // caller still closes the workbook.
    if (!ForEachDetail(
            period, [&details](const DetailRow& row) { details.write(row); }, error, keepGoing))
        return false;
    const lxw_error detailFailure = details.finish();
    if (failure == LXW_NO_ERROR)
        failure = detailFailure;
    return failure == LXW_NO_ERROR || Fail(error, libraryFailure(x, failure));
}

} // namespace

bool WriteXlsxExport(const PeriodExport& period, const QString& path, QString* error,
                     const KeepGoing& keepGoing, const XlsxLimits& limits)
{
    // Checked before the library is loaded or any file is opened, so an oversized period leaves no
    // file behind.
    const QString refusal = limitRefusal(period, limits);
    if (!refusal.isEmpty())
        return Fail(error, refusal);
    const XlsxFunctions* library = XlsxLibrary(error);
    if (!library)
        return false;
    const XlsxFunctions& x = *library;
    platform::StagedFile file;
    if (!file.open(path, error))
        return false;
    // The library writes to the staged path in the file-name encoding; path itself is reached only
    // through commit.
    const QByteArray staged = QFile::encodeName(file.stagedPath());
    lxw_workbook_options options = {};
    // Constant memory keeps the export's memory small, at the cost that each sheet must be written
    // row after row, as the writers above do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = x.workbook_new_opt(staged.constData(), &options);
    if (!book)
        return Fail(error, QStringLiteral("无法创建工作簿"));
    // The book is closed whether or not the sheets are whole, so the library releases it either
    // way.
    const bool whole = writeSheets(x, book, period, limits, error, keepGoing);
    // errno is cleared so the value read after closing comes from the close alone.
    errno = 0;
    const lxw_error closed = x.workbook_close(book);
    const int systemError = errno; // the library's, when it failed writing the file
    // A sheet failure takes priority over a close failure; error already holds its reason.
    if (!whole)
        return false;
    if (closed != LXW_NO_ERROR)
        return Fail(error, writeFailure(x, closed, systemError));
    // A cancellation requested up to here still prevents the commit.
    if (keepGoing && !keepGoing())
        return Fail(error, CancelledText);
    return platform::Files::instance().commit(file, error);
}

} // namespace vantrel
