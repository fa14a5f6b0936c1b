/*
 * Lays out and paints ruled tables on paged devices. layoutOf measures each column by its widest
 * line and scales the whole table down to the page width. When that would put text below
 * SmallestPoints, it holds the scale there and narrows the leading narrowable columns instead,
 * whose text is then elided. PdfTableSet lays out its tables once and splits their rows over
 * pages, repeating the title and headings on each piece and keeping room for a footer. drawPage
 * then paints one of those pages.
 */
#include "export/PdfTables.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace vantrel
{
namespace
{

constexpr qreal CellPadding = 0.2;   // each side, in widths of the letter "M"
constexpr qreal RowLines = 1.5;      // a row's height in lines of text
constexpr qreal NarrowestColumn = 3; // in widths of the letter "M"
const QColor GridLine(0x80, 0x80, 0x80);

using Layout = PdfTableSet::Layout;

int linesOf(const QString& text)
{
    // One more than the number of newlines; e.g. "3/2\n一" has 2 lines.
    return int(text.count(u'\n')) + 1;
}

qreal widestLine(const QFontMetricsF& metrics, const QString& text)
{
    qreal widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The natural widths of the columns: the widest text of each, padded.
QList<qreal> naturalWidths(const PdfTable& table, const QFontMetricsF& metrics, qreal padding)
{
    QList<qreal> widths(table.headings.size());
    for (int c = 0; c < table.headings.size(); ++c)
        widths[c] = widestLine(metrics, table.headings.at(c)) + padding;
    for (const QStringList& row : table.rows)
        for (int c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], widestLine(metrics, row.at(c)) + padding);
    return widths;
}

qreal sum(const QList<qreal>& widths)
{
    return std::accumulate(widths.cbegin(), widths.cend(), qreal(0));
}

// Takes `excess` off the narrowable columns, each in proportion to its width above the narrowest.
void narrow(Layout* layout, int columns, qreal excess, qreal narrowest)
{
    // room is how much the narrowable columns can give before reaching narrowest; e.g. widths 100
    // and 40 with narrowest 30 give room 80, and an excess of 40 cuts each by half its share, 35
    // and 5, leaving 65 and 35.
    qreal room = 0;
    for (int c = 0; c < columns && c < layout->widths.size(); ++c)
        room += std::max<qreal>(0, layout->widths.at(c) - narrowest);
    if (room <= 0)
        return;
    // The share is capped at 1, so no column goes below narrowest even when the excess is larger
    // than the room.
    const qreal share = std::min<qreal>(1, excess / room);
    for (int c = 0; c < columns && c < layout->widths.size(); ++c) {
        const qreal cut = std::max<qreal>(0, layout->widths.at(c) - narrowest) * share;
        if (cut > 0) {
            layout->widths[c] -= cut;
            layout->narrowed[c] = true;
        }
    }
}

Layout layoutOf(const PdfTable& table, const QFont& font, const QRectF& page)
{
    const QFontMetricsF metrics(font);
    Layout layout;
    const qreal letter = metrics.horizontalAdvance(u'M');
    layout.padding = letter * CellPadding * 2;
    layout.widths = naturalWidths(table, metrics, layout.padding);
    layout.narrowed = QList<bool>(layout.widths.size(), false);
    const qreal natural = sum(layout.widths);
    // The font is drawn at TablePoints, so this is the lowest scale that keeps text at
    // SmallestPoints.
    const qreal smallest = SmallestPoints / TablePoints;
    layout.scale = natural > page.width() ? page.width() / natural : 1.0;
    // Below that scale, the scale stays at smallest and the width the page cannot take at that
    // scale, natural minus page width over smallest, is cut from the narrowable columns in
    // unscaled units.
    if (layout.scale < smallest) {
        layout.scale = smallest;
        narrow(&layout, table.narrowableColumns, natural - page.width() / smallest, letter * NarrowestColumn);
    }
    layout.rowHeight = metrics.height() * RowLines;
    int headingLines = 1;
    for (const QString& heading : table.headings)
        headingLines = std::max(headingLines, linesOf(heading));
    // Each heading line after the first adds one text line; e.g. the sheet's two-line day headings
    // give rowHeight plus one line.
    layout.headingHeight = layout.rowHeight + metrics.height() * (headingLines - 1);
    // A second row of room is kept for the note when there is one.
    layout.titleHeight = layout.rowHeight * (table.note.isEmpty() ? 1 : 2);
    return layout;
}

void drawRow(QPainter& painter, const Layout& layout, qreal y, qreal height, const QStringList& cells,
             const QList<QColor>& fills)
{
    const QFontMetricsF metrics(painter.font());
    qreal x = 0;
    for (int c = 0; c < layout.widths.size(); ++c) {
        const QRectF cell(x, y, layout.widths.at(c), height);
        // An invalid colour, or a missing fill, leaves the cell unfilled.
        if (c < fills.size() && fills.at(c).isValid())
            painter.fillRect(cell, fills.at(c));
        painter.setPen(GridLine);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        // Only narrowed columns are elided at the right; the others were sized to their widest
        // text.
        const QString text = layout.narrowed.at(c) ? metrics.elidedText(cells.value(c), Qt::ElideRight,
                                                                        cell.width() - layout.padding)
                                                   : cells.value(c);
        painter.drawText(cell, Qt::AlignCenter, text);
        x += layout.widths.at(c);
    }
}

} // namespace

bool FitsReadably(const PdfTable& table, const QFont& font, const QRectF& page)
{
    const QFontMetricsF metrics(font);
    const qreal padding = metrics.horizontalAdvance(u'M') * CellPadding * 2;
    // Uses the same natural widths as layoutOf, and is true exactly when layoutOf would not need
    // to narrow columns for this font and page.
    return sum(naturalWidths(table, metrics, padding)) * SmallestPoints / TablePoints <= page.width();
}

PdfTableSet::PdfTableSet(std::vector<PdfTable> tables, const QFont& font, const QRectF& page)
    : m_tables(std::move(tables)), m_page(page), m_font(font)
{
    // The footer's height is kept free at the bottom of every page for the page text.
    const qreal footer = QFontMetricsF(font).height() * RowLines;
    const qreal bottom = page.height() - footer;
    qreal y = 0;
    for (int t = 0; t < int(m_tables.size()); ++t) {
        const PdfTable& table = m_tables.at(std::size_t(t));
        m_layouts.push_back(layoutOf(table, font, page));
        const Layout& layout = m_layouts.back();
        const qreal s = layout.scale;
        const qreal head = (layout.titleHeight + layout.headingHeight) * s;
        const qreal row = layout.rowHeight * s;
        // A table starts a new page when its title, headings and one row do not fit under the
        // table before it.
        if (m_pages.empty() || y + head + row > bottom) {
            m_pages.emplace_back();
            y = 0;
        }
        const int rows = int(table.rows.size());
        for (int first = 0;;) {
            // At least one row goes on each piece, so the loop always ends. A table with no rows
            // still gets one piece: its title and headings.
            const int fitting = std::max(1, int((bottom - y - head) / row));
            const int end = std::min(rows, first + fitting);
            // Each piece records the table, its rows from first up to end, and its top on the
            // page.
            m_pages.back().push_back({t, first, end, y});
            y += head + (end - first) * row;
            first = end;
            if (first >= rows)
                break;
            m_pages.emplace_back();
            y = 0;
        }
    }
}

int PdfTableSet::pageCount() const
{
    return int(m_pages.size());
}

void PdfTableSet::drawPage(QPainter& painter, int index, const QString& pageText) const
{
    QFont bold = m_font;
    bold.setBold(true);
    for (const Piece& piece : m_pages.at(std::size_t(index))) {
        const PdfTable& table = m_tables.at(std::size_t(piece.table));
        const Layout& layout = m_layouts.at(std::size_t(piece.table));
        painter.save();
        // Each piece is drawn in unscaled layout units, moved to its top and then scaled, so width
        // is the page width in those units.
        painter.translate(m_page.topLeft() + QPointF(0, piece.top));
        painter.scale(layout.scale, layout.scale);
        const qreal width = m_page.width() / layout.scale;
        qreal y = 0;
        painter.setFont(bold);
        painter.drawText(QRectF(0, y, width, layout.rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         table.title);
        painter.setFont(m_font);
        if (!table.note.isEmpty())
            painter.drawText(QRectF(0, y + layout.rowHeight, width, layout.rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, table.note);
        y += layout.titleHeight;
        painter.setFont(bold);
        drawRow(painter, layout, y, layout.headingHeight, table.headings, table.headingFills);
        y += layout.headingHeight;
        for (int r = piece.firstRow; r < piece.endRow; ++r) {
            // The last boldRows rows and the subtotal rows are bold; binary_search needs
            // subtotalRows to be sorted.
            const bool strong = r >= table.rows.size() - table.boldRows ||
                                std::binary_search(table.subtotalRows.cbegin(), table.subtotalRows.cend(), r);
            painter.setFont(strong ? bold : m_font);
            drawRow(painter, layout, y, layout.rowHeight, table.rows.at(r),
                    r < table.fills.size() ? table.fills.at(r) : QList<QColor>());
            y += layout.rowHeight;
        }
        painter.restore();
    }
    painter.setFont(m_font);
    const qreal footer = QFontMetricsF(m_font).height() * RowLines;
    // The page text is drawn unscaled, centred in the footer band at the bottom of the page.
    painter.drawText(QRectF(m_page.left(), m_page.bottom() - footer, m_page.width(), footer), Qt::AlignCenter,
                     pageText);
}

} // namespace vantrel
