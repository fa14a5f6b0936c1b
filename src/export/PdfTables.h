#pragma once

// Tables drawn over pages: each page carries its table's title, the heading row and the page
// number; tables of one set follow each other on the same page while there is room. A table is
// scaled down to fit the page width, never below a readable size: past that its leading (name)
// columns are narrowed and their texts shortened. Needs a QGuiApplication (fonts).

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <vector>

class QPainter;

namespace vantrel
{

struct PdfTable {
    QString title;
    QString note;         // a line under the title (may be empty)
    QStringList headings; // a heading may hold a line break: the heading row is then two lines high
    QList<QStringList> rows;
    QList<QList<QColor>> fills; // per row and column; invalid: no fill (may be empty)
    QList<QColor> headingFills; // per column; may be empty
    int boldRows = 0;           // the last rows drawn bold (the total row)
    QList<int> subtotalRows;    // rows drawn bold besides those (in ascending order)
    int narrowableColumns = 1;  // leading columns that may be narrowed to fit the page
};

// The smallest text drawn, in points.
inline constexpr qreal SmallestPoints = 7;
// The text's size before any scaling, in points.
inline constexpr qreal TablePoints = 9;

// Whether the table fits the page width at SmallestPoints or more without narrowing a column.
bool FitsReadably(const PdfTable& table, const QFont& font, const QRectF& page);

// Where the tables of a set fall on pages, and their drawing.
class PdfTableSet
{
public:
    PdfTableSet(std::vector<PdfTable> tables, const QFont& font, const QRectF& page);

    int pageCount() const;
    void drawPage(QPainter& painter, int index, const QString& pageText) const;

    // A table's measures, in the units of the font's device before the table's scale.
    struct Layout {
        QList<qreal> widths;
        QList<bool> narrowed; // columns whose texts are shortened to their width
        qreal padding = 0;
        qreal scale = 1;
        qreal rowHeight = 0;
        qreal headingHeight = 0;
        qreal titleHeight = 0;
    };

private:
    std::vector<PdfTable> m_tables;
    std::vector<Layout> m_layouts;
    struct Piece {
        int table;
        int firstRow;
        int endRow;
        qreal top; // in page units
    };
    std::vector<std::vector<Piece>> m_pages;
    QRectF m_page;
    QFont m_font;
};

} // namespace vantrel
