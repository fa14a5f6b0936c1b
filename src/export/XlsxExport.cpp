#include "export/XlsxExport.h"

#include "export/ExportTables.h"
#include "export/XlsxLibrary.h"
#include "platform/Files.h"
#include "store/RecordSet.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace vantrel
{
namespace
{

constexpr lxw_color_t DayOffShade = 0xE0E0E0;
constexpr double NameColumnMinimum = 8;
constexpr double ColumnPadding = 2;
constexpr double WidestColumn = 60;
constexpr int RowsBetweenChecks = 4096;
// 员工, 工号 and 部门 lead the day grid; the detail sheet has 工号 and 部门 from this column on.
constexpr int PersonColumns = 3;
constexpr lxw_col_t DetailPersonColumn = 5;
const QDate SpreadsheetDayZero(1899, 12, 30);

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
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

Formats makeFormats(const XlsxFunctions& x, lxw_workbook* book, const LegendEntries& legend)
{
    Formats formats;
    formats.title = x.workbook_add_format(book);
    x.format_set_bold(formats.title);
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
    for (std::size_t n = 0; n < formats.categories.size(); ++n) {
        formats.categories[n] = x.workbook_add_format(book);
        x.format_set_bg_color(formats.categories[n], spreadsheetColour(legend[n].colour));
        x.format_set_align(formats.categories[n], LXW_ALIGN_CENTER);
    }
    return formats;
}

double fittingWidth(int columns)
{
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

void writeSummaryRow(const XlsxFunctions& x, lxw_worksheet* sheet, int row, const SummaryRow& summary,
                     lxw_format* format)
{
    const QStringList labels = SummaryLabels(summary);
    writeRowTexts(x, sheet, row, labels, format);
    const QList<int> numbers = SummaryNumbers(summary);
    for (int i = 0; i < numbers.size(); ++i)
        x.worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(i + labels.size()), numbers.at(i), format);
}

// The widths of the columns that say who a row is about: 员工, 工号, 部门.
std::array<double, PersonColumns> personWidths(const PeriodExport& period)
{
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

void writeSummarySheet(const XlsxFunctions& x, lxw_workbook* book, const Formats& formats,
                       const PeriodExport& period)
{
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, SummaryTitle.toUtf8().constData());
    const QStringList headings = ExportSummaryHeadings(period);
    x.worksheet_set_column(sheet, 0, 0, fittingWidth(std::max(widestText(period.employees), 4)), nullptr);
    const std::array<double, PersonColumns> widths = personWidths(period);
    for (int i = 1; i < headings.size(); ++i)
        setColumnWidth(x, sheet, lxw_col_t(i),
                       i < PersonColumns ? widths[std::size_t(i)]
                                         : fittingWidth(TextColumns(headings.at(i))));
    x.worksheet_freeze_panes(sheet, 2, 1);
    writeRowTexts(x, sheet, 0, TitleCells(period, SummaryTitle), formats.title);
    writeRowTexts(x, sheet, 1, headings, formats.heading);
    int row = 2;
    for (const SummaryRow& summary : period.summary)
        writeSummaryRow(x, sheet, row++, summary, nullptr);
    writeSummaryRow(x, sheet, row, period.total, formats.total);
}

int widestCaption(const LegendEntries& legend)
{
    int widest = 0;
    for (const LegendEntry& entry : legend)
        widest = std::max(widest, TextColumns(entry.caption));
    return widest;
}

bool writeGridSheet(const XlsxFunctions& x, lxw_workbook* book, const Formats& formats,
                    const PeriodExport& period, const KeepGoing& keepGoing)
{
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, GridTitle.toUtf8().constData());
    const int days = period.dayCount();
    const std::array<double, PersonColumns> widths = personWidths(period);
    for (int i = 0; i < PersonColumns; ++i)
        setColumnWidth(x, sheet, lxw_col_t(i), widths[std::size_t(i)]);
    x.worksheet_set_column(sheet, PersonColumns, lxw_col_t(days + PersonColumns - 1),
                           fittingWidth(std::max(widestCaption(period.legend), 5)), nullptr);
    x.worksheet_freeze_panes(sheet, 3, PersonColumns);
    writeRowTexts(x, sheet, 0, TitleCells(period, GridTitle), formats.title);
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
        writeText(x, sheet, 2, d + PersonColumns, WeekdayName(day).right(1),
                  dayOff[std::size_t(d)] ? formats.dayOffHeading : formats.dayHeading);
    }
    std::array<QByteArray, StatusCategoryCount> captions;
    for (int n = 1; n <= StatusCategoryCount; ++n)
        captions[std::size_t(n - 1)] = period.captionOf(n).toUtf8();
    for (int e = 0; e < period.employees.size(); ++e) {
        if (keepGoing && !keepGoing())
            return false;
        const lxw_row_t row = lxw_row_t(e + 3);
        writeRowTexts(x, sheet, int(row), SummaryLabels(period.summary.at(e)), nullptr);
        const QByteArray& grid = period.grid.at(e);
        for (int d = 0; d < days; ++d) {
            const int category = grid.at(d);
            const lxw_col_t column = lxw_col_t(d + PersonColumns);
            if (category > 0)
                x.worksheet_write_string(sheet, row, column, captions[std::size_t(category - 1)].constData(),
                                         formats.categories[std::size_t(category - 1)]);
            else if (dayOff[std::size_t(d)])
                x.worksheet_write_blank(sheet, row, column, formats.dayOff);
        }
    }
    return true;
}

bool writeDetailSheet(const XlsxFunctions& x, lxw_workbook* book, const Formats& formats,
                      const PeriodExport& period, const KeepGoing& keepGoing)
{
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, DetailTitle.toUtf8().constData());
    const QStringList headings = DetailHeadings();
    int widestRemark = TextColumns(headings.last());
    for (const DetailRow& detail : period.details)
        widestRemark = std::max(widestRemark, TextColumns(detail.remark));
    x.worksheet_set_column(sheet, 0, 0, fittingWidth(widestText(period.employees)), nullptr);
    x.worksheet_set_column(sheet, 1, 1, fittingWidth(10), nullptr);
    x.worksheet_set_column(sheet, 2, 2, fittingWidth(6), nullptr);
    x.worksheet_set_column(sheet, 3, 3, fittingWidth(widestCaption(period.legend)), nullptr);
    x.worksheet_set_column(sheet, 4, 4, fittingWidth(widestRemark), nullptr);
    const std::array<double, PersonColumns> widths = personWidths(period);
    setColumnWidth(x, sheet, DetailPersonColumn, widths[1]);
    setColumnWidth(x, sheet, DetailPersonColumn + 1, widths[2]);
    x.worksheet_freeze_panes(sheet, 2, 0);
    writeRowTexts(x, sheet, 0, TitleCells(period, DetailTitle), formats.title);
    writeRowTexts(x, sheet, 1, headings, formats.heading);
    std::vector<QByteArray> names;
    for (const QString& name : period.employees)
        names.push_back(name.toUtf8());
    std::vector<std::array<QByteArray, 2>> people;
    for (const SummaryRow& person : period.summary)
        people.push_back({person.staffNumber.toUtf8(), person.department.toUtf8()});
    lxw_row_t row = 2;
    for (const DetailRow& detail : period.details) {
        if (keepGoing && row % RowsBetweenChecks == 0 && !keepGoing())
            return false;
        x.worksheet_write_string(sheet, row, 0, names[std::size_t(detail.employee)].constData(), nullptr);
        x.worksheet_write_number(sheet, row, 1, spreadsheetDate(detail.day), formats.date);
        writeText(x, sheet, int(row), 2, WeekdayName(detail.day));
        if (detail.category > 0)
            writeText(x, sheet, int(row), 3, period.captionOf(detail.category),
                      formats.categories[std::size_t(detail.category - 1)]);
        if (!detail.remark.isEmpty())
            writeText(x, sheet, int(row), 4, detail.remark);
        const auto& [staffNumber, department] = people[std::size_t(detail.employee)];
        if (!staffNumber.isEmpty())
            x.worksheet_write_string(sheet, row, DetailPersonColumn, staffNumber.constData(), nullptr);
        if (!department.isEmpty())
            x.worksheet_write_string(sheet, row, DetailPersonColumn + 1, department.constData(), nullptr);
        ++row;
    }
    return true;
}

bool readWhole(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, file.errorString());
    *bytes = file.readAll();
    return true;
}

} // namespace

bool WriteXlsxExport(const PeriodExport& period, const QString& path, QString* error,
                     const KeepGoing& keepGoing)
{
    const XlsxFunctions* library = XlsxLibrary(error);
    if (!library)
        return false;
    const XlsxFunctions& x = *library;
    QTemporaryDir folder;
    if (!folder.isValid())
        return Fail(error, QStringLiteral("无法创建临时文件夹：") + folder.errorString());
    const QByteArray built = folder.filePath(QStringLiteral("export.xlsx")).toLocal8Bit();
    const QByteArray scratch = folder.path().toLocal8Bit();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(scratch.constData());
    lxw_workbook* book = x.workbook_new_opt(built.constData(), &options);
    if (!book)
        return Fail(error, QStringLiteral("无法创建工作簿"));
    const Formats formats = makeFormats(x, book, period.legend);
    writeSummarySheet(x, book, formats, period);
    const bool whole = writeGridSheet(x, book, formats, period, keepGoing) &&
                       writeDetailSheet(x, book, formats, period, keepGoing);
    const lxw_error closed = x.workbook_close(book);
    if (!whole)
        return Fail(error, CancelledText);
    if (closed != LXW_NO_ERROR)
        return Fail(error, QStringLiteral("无法写入工作簿：") + QString::fromUtf8(x.lxw_strerror(closed)));
    QByteArray bytes;
    return readWhole(QString::fromLocal8Bit(built), &bytes, error) &&
           platform::Files::instance().writeWhole(path, bytes, error);
}

} // namespace vantrel
