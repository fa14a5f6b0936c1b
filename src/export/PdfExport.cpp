#include "export/PdfExport.h"

#include "app/Colours.h"
#include "employees/DepartmentGroups.h"
#include "export/ExportTables.h"
#include "platform/Files.h"
#include "store/RecordSet.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <vector>

namespace vantrel
{
namespace
{

constexpr int Resolution = 300;
constexpr qreal MarginMm = 10;
constexpr qreal FontPoints = 9;
constexpr qreal CellPadding = 0.6; // in widths of the letter "M"
const QColor DayOffShade(0xE0, 0xE0, 0xE0);
const QColor GridLine(0x80, 0x80, 0x80);
const QColor SubtotalShade(0xF0, 0xF0, 0xF0);

struct Table {
    QString title;
    QStringList headings;
    QList<QStringList> rows;
    QList<QList<QColor>> fills; // per row and column; invalid: no fill (may be empty)
    QList<QColor> headingFills; // per column; may be empty
    int boldRows = 0;           // the last rows drawn bold (the total row)
    QList<int> subtotalRows;    // rows drawn bold besides those (in ascending order)
};

// Lays out one table over pages and draws it.
class TablePages
{
public:
    TablePages(const Table& table, const QFont& font, const QRectF& page) : m_table(table), m_font(font)
    {
        const QFontMetricsF metrics(font);
        m_rowHeight = metrics.height() * 1.5;
        const qreal padding = metrics.horizontalAdvance(u'M') * CellPadding * 2;
        m_widths.resize(table.headings.size());
        for (int c = 0; c < table.headings.size(); ++c)
            m_widths[c] = metrics.horizontalAdvance(table.headings.at(c)) + padding;
        for (const QStringList& row : table.rows)
            for (int c = 0; c < row.size() && c < m_widths.size(); ++c)
                m_widths[c] = std::max(m_widths[c], metrics.horizontalAdvance(row.at(c)) + padding);
        qreal natural = 0;
        for (const qreal width : std::as_const(m_widths))
            natural += width;
        m_scale = natural > page.width() ? page.width() / natural : 1.0;
        // Title, heading row, page number line.
        const qreal usable = page.height() / m_scale - 3 * m_rowHeight;
        m_rowsPerPage = std::max(1, int(usable / m_rowHeight));
    }

    int pageCount() const
    {
        return std::max(1, int((m_table.rows.size() + m_rowsPerPage - 1) / m_rowsPerPage));
    }

    void drawPage(QPainter& painter, const QRectF& page, int index, const QString& pageText) const
    {
        painter.save();
        painter.translate(page.topLeft());
        painter.scale(m_scale, m_scale);
        painter.setFont(m_font);
        QFont bold = m_font;
        bold.setBold(true);
        qreal y = 0;
        painter.setFont(bold);
        painter.drawText(QRectF(0, y, page.width() / m_scale, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         m_table.title);
        y += m_rowHeight;
        drawRow(painter, y, m_table.headings, m_table.headingFills);
        y += m_rowHeight;
        painter.setFont(m_font);
        const int first = index * m_rowsPerPage;
        const int end = std::min(int(m_table.rows.size()), first + m_rowsPerPage);
        for (int r = first; r < end; ++r) {
            const bool subtotal =
                std::binary_search(m_table.subtotalRows.cbegin(), m_table.subtotalRows.cend(), r);
            painter.setFont(subtotal || r >= m_table.rows.size() - m_table.boldRows ? bold : m_font);
            drawRow(painter, y, m_table.rows.at(r),
                    r < m_table.fills.size() ? m_table.fills.at(r) : QList<QColor>());
            y += m_rowHeight;
        }
        painter.setFont(m_font);
        painter.drawText(
            QRectF(0, page.height() / m_scale - m_rowHeight, page.width() / m_scale, m_rowHeight),
            Qt::AlignCenter, pageText);
        painter.restore();
    }

private:
    void drawRow(QPainter& painter, qreal y, const QStringList& cells, const QList<QColor>& fills) const
    {
        qreal x = 0;
        for (int c = 0; c < m_widths.size(); ++c) {
            const QRectF cell(x, y, m_widths.at(c), m_rowHeight);
            if (c < fills.size() && fills.at(c).isValid())
                painter.fillRect(cell, fills.at(c));
            painter.setPen(GridLine);
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            painter.drawText(cell, Qt::AlignCenter, cells.value(c));
            x += m_widths.at(c);
        }
    }

    const Table& m_table;
    QFont m_font;
    QList<qreal> m_widths;
    qreal m_rowHeight = 0;
    qreal m_scale = 1;
    int m_rowsPerPage = 1;
};

QString titleOf(const PeriodExport& period, const QString& title)
{
    return TitleCells(period, title).join(QStringLiteral("    "));
}

Table summaryTable(const PeriodExport& period)
{
    Table table{titleOf(period, SummaryTitle), ExportSummaryHeadings(period), {}, {}, {}, 1, {}};
    QList<SummaryRow> rows = period.summary;
    rows.append(period.total);
    for (const SummaryRow& row : rows) {
        QStringList cells = SummaryLabels(row);
        for (const int number : SummaryNumbers(row))
            cells.append(QString::number(number));
        table.rows.append(cells);
    }
    return table;
}

// The columns that say who a row of the sheet is about: 员工, and 工号 and 部门 when someone listed
// has one (a sheet of names alone keeps the room for its days).
QList<int> sheetPersonColumns(const PeriodExport& period)
{
    const bool known = std::any_of(period.summary.cbegin(), period.summary.cend(), [](const SummaryRow& row) {
        return !row.staffNumber.isEmpty() || !row.department.isEmpty();
    });
    return known ? QList<int>{0, 1, 2} : QList<int>{0};
}

QStringList pick(const QStringList& texts, const QList<int>& columns)
{
    QStringList picked;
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

void addEmployeeRow(Table* table, const PeriodExport& period, int e, const QList<int>& personColumns,
                    const QList<QColor>& dayFills)
{
    QStringList cells = pick(SummaryLabels(period.summary.at(e)), personColumns);
    QList<QColor> fills(personColumns.size());
    const QByteArray& grid = period.grid.at(e);
    for (int d = 0; d < period.dayCount(); ++d) {
        const int category = grid.at(d);
        cells.append(period.captionOf(category));
        fills.append(category > 0 ? ColorOf(period.legend[std::size_t(category - 1)].colour)
                                  : dayFills.at(d + personColumns.size()));
    }
    table->rows.append(cells);
    table->fills.append(fills);
}

// The group's subtotal: per day, how many of its employees have a category.
void addSubtotalRow(Table* table, const PeriodExport& period, const DepartmentGroup& group,
                    int personColumnCount)
{
    QStringList cells = {SubtotalTitle(group.title)};
    while (cells.size() < personColumnCount)
        cells.append(QString());
    for (int d = 0; d < period.dayCount(); ++d) {
        const int marked = int(std::count_if(group.members.cbegin(), group.members.cend(),
                                             [&](int e) { return period.grid.at(e).at(d) > 0; }));
        cells.append(marked > 0 ? QString::number(marked) : QString());
    }
    table->subtotalRows.append(int(table->rows.size()));
    table->rows.append(cells);
    table->fills.append(QList<QColor>(cells.size(), SubtotalShade));
}

Table sheetTable(const PeriodExport& period)
{
    const QList<int> personColumns = sheetPersonColumns(period);
    Table table{titleOf(period, GridTitle), pick(PersonHeadings(), personColumns), {}, {}, {}, 0, {}};
    const int days = period.dayCount();
    QList<QColor> dayFills(personColumns.size());
    for (int d = 0; d < days; ++d) {
        const QDate day = period.first.addDays(d);
        table.headings.append(day.toString(QStringLiteral("M/d")) + u' ' + WeekdayName(day).right(1));
        dayFills.append(period.holidays.isDayOff(day) ? DayOffShade : QColor());
    }
    table.headingFills = dayFills;
    const QList<DepartmentGroup> groups = sheetGroups(period);
    for (const DepartmentGroup& group : groups) {
        for (const int e : group.members)
            addEmployeeRow(&table, period, e, personColumns, dayFills);
        if (groups.size() > 1)
            addSubtotalRow(&table, period, group, int(personColumns.size()));
    }
    return table;
}

} // namespace

bool PaintPeriodPages(const PeriodExport& period, PeriodTables tables, QPagedPaintDevice* device,
                      QString* error, const KeepGoing& keepGoing)
{
    QPainter painter(device);
    if (!painter.isActive())
        return Fail(error, QStringLiteral("无法在页面上绘制"));
    QFont font = painter.font();
    font.setPointSizeF(FontPoints);
    const QRectF page(QPointF(0, 0), QSizeF(device->width(), device->height()));
    std::vector<Table> shown;
    if (tables != PeriodTables::Sheet)
        shown.push_back(summaryTable(period));
    if (tables != PeriodTables::Summary)
        shown.push_back(sheetTable(period));
    std::vector<TablePages> layouts;
    int total = 0;
    for (const Table& table : shown) {
        layouts.emplace_back(table, QFont(font, device), page);
        total += layouts.back().pageCount();
    }
    int number = 0;
    for (const TablePages& layout : std::as_const(layouts)) {
        for (int i = 0; i < layout.pageCount(); ++i) {
            if (keepGoing && !keepGoing())
                return Fail(error, CancelledText);
            if (number > 0)
                device->newPage();
            ++number;
            layout.drawPage(painter, page, i, QStringLiteral("第 %1 页，共 %2 页").arg(number).arg(total));
        }
    }
    return true;
}

bool WritePdfFile(const QString& path, const QString& title, QPageLayout::Orientation orientation,
                  const PaintPdf& paint, QString* error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(title);
        if (!paint(&writer, error))
            return false;
    }
    return platform::Files::instance().writeWhole(path, buffer.data(), error);
}

bool WritePdfExport(const PeriodExport& period, const QString& path, QString* error,
                    const KeepGoing& keepGoing)
{
    return WritePdfFile(
        path, titleOf(period, SummaryTitle), QPageLayout::Landscape,
        [&](QPdfWriter* writer, QString* why) {
            return PaintPeriodPages(period, PeriodTables::Both, writer, why, keepGoing);
        },
        error);
}

bool WriteExport(const PeriodExport& period, ExportFormat format, const QString& path, QString* error,
                 const KeepGoing& keepGoing)
{
    if (format == ExportFormat::Pdf)
        return WritePdfExport(period, path, error, keepGoing);
    return WriteDataExport(period, format, path, error, keepGoing);
}

} // namespace vantrel
