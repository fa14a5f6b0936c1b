/*
 * Lays out the period as PDF tables and paints them page by page: the summary with its total row,
 * then for each month, or the part of it inside the period, a team sheet of day cells, tallies and
 * department subtotals, followed by that month's remarks. tablesOf builds one set of tables at a
 * time, and PaintPeriodPages builds every set twice, first to count pages for the footers' totals
 * and then to draw, so only one set is held at once. WritePdfFile wraps the painting in a staged
 * file that is committed only after the writer is done and the file closes without error.
 * WriteExport chooses between that writer and the data writers.
 */
#include "export/PdfExport.h"

#include "app/Colours.h"
#include "app/ErrorText.h"
#include "employees/DepartmentGroups.h"
#include "export/ExportTables.h"
#include "export/PdfTables.h"
#include "platform/Files.h"
#include "store/RecordSet.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

namespace vantrel
{
namespace
{

// The writer's dots per inch; page sizes and fonts bound to the device are measured in these
// units.
constexpr int Resolution = 300;
constexpr qreal MarginMm = 10;
const QColor DayOffShade(0xE0, 0xE0, 0xE0);
const QColor SubtotalShade(0xF0, 0xF0, 0xF0);
const QString DaysTallyHeading = QStringLiteral("天数");
const QString RemarksTitle = QStringLiteral("备注");

QString titleOf(const PeriodExport& period, const QString& title)
{
    return TitleCells(period, title).join(QStringLiteral("    "));
}

// The title of a month's pages: the title, the month's days in the period, the export time.
QString titleOf(const PeriodExport& period, const QString& title, const QDate& first, const QDate& last)
{
    QStringList cells = TitleCells(period, title);
    // Cell 1 is the period text from TitleCells; it is replaced by the month's own dates, so each
    // month's pages name only their own days.
    cells[1] = PeriodText(first, last);
    return cells.join(QStringLiteral("    "));
}

PdfTable summaryTable(const PeriodExport& period)
{
    PdfTable table{titleOf(period, SummaryTitleOf(period)),
                   QString(),
                   ExportSummaryHeadings(period),
                   {},
                   {},
                   {},
                   1,
                   {},
                   3};
    QList<SummaryRow> rows = period.summary;
    // The total is appended after the employees, so it is always the table's last row.
    rows.append(period.total);
    for (const SummaryRow& row : rows) {
        QStringList cells = SummaryLabels(row);
        // Each number from SummaryHalves becomes a cell after the three label cells, in the order
        // of ExportSummaryHeadings.
        for (const int halves : SummaryHalves(period, row))
            cells.append(PayrollCellText(halves));
        table.rows.append(cells);
    }
    return table;
}

// The columns that say who a row of the sheet is about: 员工, and 工号 and 部门 when someone listed
// has one (a sheet of names alone keeps the room for its days).
QList<int> sheetPersonColumns(const PeriodExport& period)
{
    // Only the summary rows are checked. A single non-empty 工号 or 部门 in any row keeps both columns
    // for everyone.
    const bool known = std::any_of(period.summary.cbegin(), period.summary.cend(), [](const SummaryRow& row) {
        return !row.staffNumber.isEmpty() || !row.department.isEmpty();
    });
    return known ? QList<int>{0, 1, 2} : QList<int>{0};
}

QStringList pick(const QStringList& texts, const QList<int>& columns)
{
    QStringList picked;
    // texts.at needs every column index below the size of texts; SummaryLabels and PersonHeadings
    // each give three.
    for (const int column : columns)
        picked.append(texts.at(column));
    return picked;
}

// The employees of the sheet, grouped by department as the team sheet shows them.
QList<DepartmentGroup> sheetGroups(const PeriodExport& period)
{
    QStringList departments;
    for (int e = 0; e < period.employees.size(); ++e)
        departments.append(e < period.summary.size() ? period.summary.at(e).department : QString());
    return GroupByDepartment(departments);
}

// The labels of the categories in the sheet's narrow cells: each caption's first character when
// those differ, else the categories' numbers.
QStringList shortLabels(const PeriodExport& period)
{
    QStringList labels;
    QSet<QString> seen;
    for (int n = 1; n <= StatusCategoryCount; ++n) {
        // The loop stops at the first empty or repeated first character, and anything short of a
        // label for every category falls back to numbers; e.g. captions 正常 and 正休 repeat "正" and
        // give "1", "2", and so on.
        const QString first = period.captionOf(n).left(1);
        if (first.isEmpty() || seen.contains(first))
            break;
        seen.insert(first);
        labels.append(first);
    }
    if (labels.size() == StatusCategoryCount)
        return labels;
    labels.clear();
    for (int n = 1; n <= StatusCategoryCount; ++n)
        labels.append(QString::number(n));
    return labels;
}

// "图例：正=正常上班　休=休假 …": what the short labels stand for.
QString legendNote(const PeriodExport& period, const QStringList& labels)
{
    QStringList parts;
    for (int n = 1; n <= StatusCategoryCount; ++n)
        parts.append(labels.at(n - 1) + u'=' + period.captionOf(n));
    return QStringLiteral("图例：") + parts.join(QStringLiteral("　"));
}

// A month of the team sheet, or the part of it inside the period.
struct MonthPages {
    QDate first;
    QDate last;
    int offset = 0; // of `first` from the period's first day
    int days = 0;
};

QList<MonthPages> monthsOf(const PeriodExport& period)
{
    QList<MonthPages> months;
    for (QDate first = period.first; first <= period.last;) {
        // The month's last day, or the period's last day if that comes sooner; e.g. 2015-03-20 to
        // 2015-05-10 gives 03-20 to 03-31 (offset 0, 12 days), 04-01 to 04-30 (offset 12, 30 days)
        // and 05-01 to 05-10 (offset 42, 10 days). A period whose first day comes after its last
        // gives no months.
        const QDate last = std::min(period.last, QDate(first.year(), first.month(), first.daysInMonth()));
        months.append({first, last, int(period.first.daysTo(first)), int(first.daysTo(last)) + 1});
        first = last.addDays(1);
    }
    return months;
}

QString countText(int count)
{
    // Zero shows as an empty cell, so a subtotal row shows numbers only on days when someone is
    // marked.
    return count > 0 ? QString::number(count) : QString();
}

QString halvesText(int halves)
{
    return halves > 0 ? HalvesText(halves) : QString();
}

// Whether a grid cell names a category, in either half.
bool isMarked(char cell)
{
    // A category counts from 1 up; 0 in a half, or a negative afternoon for a day that is not
    // split, is not marked.
    return GridMorning(cell) > 0 || GridAfternoon(cell) > 0;
}

// The categories some listed employee has in the month: those the tallies count.
QList<int> categoriesIn(const PeriodExport& period, const MonthPages& month)
{
    std::array<bool, StatusCategoryCount> used{};
    for (const QByteArray& grid : period.grid)
        for (int d = 0; d < month.days; ++d) {
            // Cells are read at the month's offset plus the day, so every grid row must cover the
            // whole period.
            const char cell = grid.at(month.offset + d);
            if (GridMorning(cell) > 0)
                used[std::size_t(GridMorning(cell) - 1)] = true;
            if (GridAfternoon(cell) > 0)
                used[std::size_t(GridAfternoon(cell) - 1)] = true;
        }
    QList<int> categories;
    for (int n = 1; n <= StatusCategoryCount; ++n)
        if (used[std::size_t(n - 1)])
            categories.append(n);
    return categories;
}

// The employee's days of the month, then the month's tallies: one per category used in the month
// and the days with any.
void addEmployeeRow(PdfTable* table, const PeriodExport& period, const MonthPages& month, int e,
                    const QList<int>& personColumns, const QList<QColor>& dayFills,
                    const QStringList& dayTexts, const QList<int>& tallied)
{
    QStringList cells = pick(SummaryLabels(period.summary.at(e)), personColumns);
    QList<QColor> fills(personColumns.size());
    const QByteArray& grid = period.grid.at(e);
    CategoryCounts halves{};
    int markedHalves = 0;
    for (int d = 0; d < month.days; ++d) {
        const char cell = grid.at(month.offset + d);
        const int category = GridMorning(cell);
        const int afternoon = GridAfternoon(cell);
        // A negative afternoon means one text for the whole day. Otherwise the two halves are
        // joined with "/", e.g. 休/正. dayTexts[0] is empty, so an unmarked half shows as nothing
        // beside the slash.
        cells.append(afternoon < 0 ? dayTexts.at(category)
                                   : dayTexts.at(category) + u'/' + dayTexts.at(afternoon));
        // The fill follows the morning's category, or the afternoon's when the morning has none;
        // an unmarked day keeps the heading fill of its column, which is shaded on days off.
        const int shown = category > 0 ? category : std::max(afternoon, 0);
        fills.append(shown > 0 ? ColorOf(period.legend[std::size_t(shown - 1)].colour)
                               : dayFills.at(d + personColumns.size()));
        for (int n = 1; n <= StatusCategoryCount; ++n)
            halves[std::size_t(n - 1)] += GridHalvesOf(cell, n);
        // A whole marked day counts HalvesPerDay; a split day counts one for each marked half,
        // e.g. morning 2 with afternoon 0 counts 1.
        markedHalves += afternoon < 0 ? (category > 0 ? HalvesPerDay : 0) : (category > 0) + (afternoon > 0);
    }
    // Tallies follow the tallied categories in heading order, then the days column, so the row has
    // as many cells as there are headings.
    for (const int category : tallied)
        cells.append(halvesText(halves[std::size_t(category - 1)]));
    cells.append(HalvesText(markedHalves));
    table->rows.append(cells);
    table->fills.append(fills);
}

// The group's subtotal: per day, how many of its employees have a category.
void addSubtotalRow(PdfTable* table, const PeriodExport& period, const MonthPages& month,
                    const DepartmentGroup& group, int personColumnCount)
{
    QStringList cells = {SubtotalTitle(group.title)};
    // The title fills the first person column and the others are left empty, so the counts line up
    // under their days.
    while (cells.size() < personColumnCount)
        cells.append(QString());
    for (int d = 0; d < month.days; ++d) {
        const int marked = int(std::count_if(group.members.cbegin(), group.members.cend(), [&](int e) {
            return isMarked(period.grid.at(e).at(month.offset + d));
        }));
        cells.append(countText(marked));
    }
    // The index is taken before the append, so it is this row's own index; rows only ever grow,
    // which keeps subtotalRows sorted for the binary search in drawPage.
    table->subtotalRows.append(int(table->rows.size()));
    table->rows.append(cells);
    table->fills.append(QList<QColor>(cells.size(), SubtotalShade));
}

// The month's team sheet, its days showing the categories' captions or, narrower, their labels.
PdfTable sheetTable(const PeriodExport& period, const MonthPages& month, bool shortCells)
{
    const QStringList labels = shortLabels(period);
    // dayTexts[0] is the empty text for category 0, so dayTexts is indexed by category directly.
    QStringList dayTexts = {QString()};
    for (int n = 1; n <= StatusCategoryCount; ++n)
        dayTexts.append(shortCells ? labels.at(n - 1) : period.captionOf(n));
    const QList<int> personColumns = sheetPersonColumns(period);
    PdfTable table{titleOf(period, GridTitleOf(period), month.first, month.last),
                   legendNote(period, labels),
                   pick(PersonHeadings(), personColumns),
                   {},
                   {},
                   {},
                   0,
                   {},
                   int(personColumns.size())};
    QList<QColor> fills(personColumns.size());
    for (int d = 0; d < month.days; ++d) {
        const QDate day = month.first.addDays(d);
        // A two-line heading: e.g. "3/2", then the last character of the weekday name. The newline
        // makes layoutOf give the heading row one more line.
        table.headings.append(day.toString(QStringLiteral("M/d")) + u'\n' + WeekdayName(day).right(1));
        // A day off gets DayOffShade. Other days get an invalid colour, which drawRow leaves
        // unfilled. The same fills serve as the background of unmarked cells in every row.
        fills.append(period.holidays.isDayOff(day) ? DayOffShade : QColor());
    }
    // Only the categories that someone has this month get a tally column, so the months can differ
    // in width.
    const QList<int> tallied = categoriesIn(period, month);
    for (const int n : tallied) {
        table.headings.append(labels.at(n - 1));
        fills.append(ColorOf(period.legend[std::size_t(n - 1)].colour));
    }
    table.headings.append(DaysTallyHeading);
    fills.append(QColor());
    table.headingFills = fills;
    const QList<DepartmentGroup> groups = sheetGroups(period);
    for (const DepartmentGroup& group : groups) {
        for (const int e : group.members)
            addEmployeeRow(&table, period, month, e, personColumns, fills, dayTexts, tallied);
        // With one group no subtotal row is added, so a sheet without departments holds only
        // employee rows.
        if (groups.size() > 1)
            addSubtotalRow(&table, period, month, group, int(personColumns.size()));
    }
    return table;
}

// The month's remarks, by employee and date; a day with a kind of leave or two halves says so
// before its remark.
QString remarkCell(const PeriodExport& period, const DetailRow& row)
{
    // Newlines become spaces and carriage returns are dropped, so each remark stays on the row's
    // single line.
    QString remark = QString(row.remark).replace(u'\n', u' ').remove(u'\r');
    // A whole day with no kind of leave keeps the bare remark; otherwise the mark comes first,
    // joined by a full-width semicolon, or stands alone when the remark is empty.
    if (row.kind <= 0 && !row.afternoon)
        return remark;
    const QString mark = period.markText(row.category, row.kind, row.afternoon);
    return remark.isEmpty() ? mark : mark + u'；' + remark;
}

bool remarksTable(const PeriodExport& period, const MonthPages& month, PdfTable* table, QString* error,
                  const KeepGoing& keepGoing)
{
    *table = PdfTable{titleOf(period, period.subject + RemarksTitle, month.first, month.last),
                      QString(),
                      {QStringLiteral("日期"), QStringLiteral("员工"), QStringLiteral("备注")},
                      {},
                      {},
                      {},
                      0,
                      {},
                      3};
    // Only days with a remark, a kind of leave or a split into halves make a row. The result of
    // ForEachDetailBetween, with its error, is returned as it is.
    return ForEachDetailBetween(
        period, month.first, month.last,
        [&](const DetailRow& row) {
            if (!row.remark.isEmpty() || row.kind > 0 || row.afternoon)
                table->rows.append({row.day.toString(QStringLiteral("M/d")),
                                    period.employees.at(row.employee), remarkCell(period, row)});
        },
        error, keepGoing);
}

// The tables of one set of pages: the summary, or a month's sheet followed by its remarks.
bool tablesOf(const PeriodExport& period, bool summary, const QList<MonthPages>& months, int index,
              const QFont& font, const QRectF& page, std::vector<PdfTable>* tables, QString* error,
              const KeepGoing& keepGoing)
{
    tables->clear();
    // With the summary, set 0 is the summary and set i is months[i - 1]; without it, set i is
    // months[i].
    if (summary && index == 0) {
        tables->push_back(summaryTable(period));
        return true;
    }
    const MonthPages& month = months.at(index - int(summary));
    PdfTable sheet = sheetTable(period, month, false);
    // The sheet with full captions is tried first; if its natural width at the smallest text size
    // is too wide for the page, it is rebuilt with the short labels.
    if (!FitsReadably(sheet, font, page))
        sheet = sheetTable(period, month, true);
    tables->push_back(std::move(sheet));
    PdfTable remarks;
    if (!remarksTable(period, month, &remarks, error, keepGoing))
        return false;
    // A month without remarks gets no remarks table, rather than a title and headings with no
    // rows.
    if (!remarks.rows.isEmpty())
        tables->push_back(std::move(remarks));
    return true;
}

} // namespace

bool PaintPeriodPages(const PeriodExport& period, PeriodTables tables, QPagedPaintDevice* device,
                      QString* error, const KeepGoing& keepGoing, const ChartPages& charts)
{
    QPainter painter(device);
    // Nothing is drawn when the painter cannot begin on the device.
    if (!painter.isActive())
        return Fail(error, QStringLiteral("无法在页面上绘制"));
    QFont font = painter.font();
    font.setPointSizeF(TablePoints);
    // The font is bound to the device, so the metrics used in the layout are in the device's
    // units, the same as page.
    const QFont deviceFont(font, device);
    const QRectF page(QPointF(0, 0), QSizeF(device->width(), device->height()));
    // The summary is used for Summary and Both, and the months for Sheet and Both.
    const bool summary = tables != PeriodTables::Sheet;
    const QList<MonthPages> months = tables != PeriodTables::Summary ? monthsOf(period) : QList<MonthPages>();
    const int sets = int(summary) + int(months.size());
    // Each set is laid out twice, once to count the pages and once to draw them, so that one
    // month's tables at a time are held.
    std::vector<PdfTable> shown;
    // The count starts with the chart pages, which follow the tables, so every footer can give the
    // full total.
    int total = int(charts.size());
    for (int i = 0; i < sets; ++i) {
        if (!tablesOf(period, summary, months, i, deviceFont, page, &shown, error, keepGoing))
            return false;
        // tablesOf clears shown before each refill, and PdfTableSet takes the tables by move.
        total += PdfTableSet(std::move(shown), deviceFont, page).pageCount();
    }
    int number = 0;
    for (int i = 0; i < sets; ++i) {
        if (!tablesOf(period, summary, months, i, deviceFont, page, &shown, error, keepGoing))
            return false;
        const PdfTableSet set(std::move(shown), deviceFont, page);
        for (int p = 0; p < set.pageCount(); ++p) {
            // Cancelling is checked before each page. Returning false here means WritePdfFile
            // never commits its staged file.
            if (keepGoing && !keepGoing())
                return Fail(error, CancelledText);
            // The device starts on its first page, so a new page is begun only before the second
            // and later ones.
            if (number > 0)
                device->newPage();
            ++number;
            set.drawPage(painter, p, PageNumberText(number, total));
        }
    }
    // Chart pages go on numbering from the last table page, under the same total.
    PaintChartPages(painter, device, page, charts, number + 1, total);
    return true;
}

bool WritePdfFile(const QString& path, const QString& title, QPageLayout::Orientation orientation,
                  const PaintPdf& paint, QString* error)
{
    // Nothing reaches path until commit; any return before it leaves the staged file uncommitted.
    platform::StagedFile staged;
    if (!staged.open(path, error))
        return false;
    QFile file(staged.stagedPath());
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, FileErrorText(file.error(), file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(title);
        if (!paint(&writer, error))
            return false;
    }
    file.close();
    // Closing flushes any buffered data, so an error at this point still fails the export before
    // commit.
    if (file.error() != QFileDevice::NoError)
        return Fail(error, FileErrorText(file.error(), file.errorString()));
    return platform::Files::instance().commit(staged, error);
}

bool WritePdfExport(const PeriodExport& period, const QString& path, QString* error,
                    const KeepGoing& keepGoing, const ChartPages& charts)
{
    // The document's title is the summary title line, with its period and export time.
    return WritePdfFile(
        path, titleOf(period, SummaryTitleOf(period)), QPageLayout::Landscape,
        [&](QPdfWriter* writer, QString* why) {
            // Both the summary and the monthly sheets are drawn, with the charts after them.
            return PaintPeriodPages(period, PeriodTables::Both, writer, why, keepGoing, charts);
        },
        error);
}

bool WriteExport(const PeriodExport& period, ExportFormat format, const QString& path, QString* error,
                 const KeepGoing& keepGoing)
{
    // PDF goes to this file's writer; XLSX and CSV go to WriteDataExport, which itself refuses
    // PDF.
    if (format == ExportFormat::Pdf)
        return WritePdfExport(period, path, error, keepGoing);
    return WriteDataExport(period, format, path, error, keepGoing);
}

} // namespace vantrel
