#include "stats/ReportView.h"

#include "app/ErrorText.h"
#include "platform/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

namespace vantrel
{
namespace
{

const QString TableOpen = QStringLiteral("<table");
const QString TableClose = QStringLiteral("</table>");
const QString RowClose = QStringLiteral("</tr>");
// No day row is lower than this: the first part holds at least a screen of rows.
constexpr int SmallestRowHeight = 16;

// A page of one table, cut into what stands before its rows, its rows and what follows them.
struct TablePage {
    bool ok = false;
    QString before;   // up to and including the table's opening tag
    QString tableTag; // the opening tag alone
    QStringList rows; // each up to and including its "</tr>"
    QString after;    // from the last row's end to the end of the page
};

TablePage cutTablePage(const QString& html)
{
    TablePage page;
    const qsizetype table = html.indexOf(TableOpen, 0, Qt::CaseInsensitive);
    if (table < 0 || html.indexOf(TableOpen, table + 1, Qt::CaseInsensitive) >= 0)
        return page; // no table, or tables in tables: shown as one piece
    const qsizetype tagEnd = html.indexOf(u'>', table);
    if (tagEnd < 0)
        return page;
    page.before = html.left(tagEnd + 1);
    page.tableTag = html.mid(table, tagEnd + 1 - table);
    qsizetype from = tagEnd + 1;
    for (qsizetype end; (end = html.indexOf(RowClose, from, Qt::CaseInsensitive)) >= 0;
         from = end + RowClose.size())
        page.rows.append(html.mid(from, end + RowClose.size() - from));
    page.after = html.mid(from);
    page.ok = !page.rows.isEmpty() && page.after.contains(TableClose, Qt::CaseInsensitive);
    return page;
}

int rowSpanOf(const QString& row)
{
    static const QRegularExpression span(QStringLiteral("rowspan\\s*=\\s*\"?(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    int most = 1;
    for (auto it = span.globalMatch(row); it.hasNext();)
        most = qMax(most, it.next().captured(1).toInt());
    return most;
}

// Rows the first part needs: every row a cell of it spans into, and a screen full.
qsizetype firstPartRows(const QStringList& rows, int screenRows)
{
    qsizetype needed = screenRows;
    qsizetype i = 0;
    for (; i < rows.size() && i < needed; ++i)
        needed = qMax(needed, i + rowSpanOf(rows[i]));
    return qMin(needed, rows.size());
}

QTextTable* firstTable(QTextDocument* document)
{
    const QList<QTextFrame*> frames = document->rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable*>(frames.first());
}

// The empty paragraph at the end of the document, where the next part goes, takes no height,
// so the parts join without a gap.
void collapseLastBlock(QTextCursor& cursor)
{
    QTextBlockFormat block = cursor.blockFormat();
    block.setLineHeight(0, QTextBlockFormat::FixedHeight);
    block.setTopMargin(0);
    block.setBottomMargin(0);
    cursor.setBlockFormat(block);
    QTextCharFormat small;
    small.setFontPointSize(1);
    cursor.setBlockCharFormat(small);
}

} // namespace

ReportView::ReportView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &ReportView::addNextRows);
}

bool ReportView::showFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = FileErrorText(file.error(), file.errorString());
        return false;
    }
    const QString html = platform::fromGbk(file.readAll());
    m_file = path;
    m_folder = QFileInfo(path).absolutePath() + u'/';
    showHtml(html);
    return true;
}

void ReportView::showHtml(const QString& html)
{
    m_stepTimer.stop();
    m_rows.clear();
    m_nextRow = 0;

    // A new document each time: pictures are read again (the legend pictures may have changed).
    const QPointer<QTextDocument> previous = document();
    auto* fresh = new QTextDocument(this);
    TablePage page = cutTablePage(html);
    if (!page.ok) {
        fresh->setHtml(html);
    } else {
        const qsizetype first = firstPartRows(page.rows, qMax(1, viewport()->height() / SmallestRowHeight));
        QString firstPart = page.before;
        for (qsizetype i = 0; i < first; ++i)
            firstPart += page.rows[i];
        firstPart += page.after;
        fresh->setHtml(firstPart);
        m_tableTag = page.tableTag;
        m_rows = std::move(page.rows);
        m_nextRow = first;
    }
    setDocument(fresh);
    if (previous && previous->parent() == this)
        previous->deleteLater();
    m_firstTable = firstTable(fresh);
    if (isLoading())
        m_stepTimer.start();
}

void ReportView::addNextRows()
{
    appendRows(RowsPerStep);
    if (isLoading())
        m_stepTimer.start();
}

void ReportView::finishLoading()
{
    m_stepTimer.stop();
    while (isLoading())
        appendRows(RowsPerStep);
}

void ReportView::appendRows(qsizetype count)
{
    const qsizetype end = qMin(m_rows.size(), m_nextRow + count);
    if (end <= m_nextRow)
        return;
    QString html = m_tableTag;
    for (qsizetype i = m_nextRow; i < end; ++i)
        html += m_rows[i];
    html += TableClose;
    m_nextRow = end;
    if (m_nextRow >= m_rows.size()) {
        m_rows.clear();
        m_nextRow = 0;
    }

    // The part is laid out as a table of its own; its columns take the first part's widths.
    QTextDocument part;
    part.setHtml(html);
    if (QTextTable* table = firstTable(&part))
        matchColumns(table);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    collapseLastBlock(cursor);
    cursor.insertFragment(QTextDocumentFragment(&part));
    cursor.endEditBlock();
}

void ReportView::matchColumns(QTextTable* table) const
{
    if (!m_firstTable)
        return;
    const QTextTableFormat first = m_firstTable->format();
    const QList<QTextLength> widths = first.columnWidthConstraints();
    if (widths.size() < table->columns())
        return;
    QList<QTextLength> own;
    qreal total = 0;
    for (int c = 0; c < table->columns(); ++c) {
        if (widths[c].type() != QTextLength::FixedLength)
            return;
        own.append(widths[c]);
        total += widths[c].rawValue();
    }
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(own);
    format.setWidth(QTextLength(QTextLength::FixedLength, total));
    format.setAlignment(first.alignment());
    format.setTopMargin(0);
    format.setBottomMargin(0);
    table->setFormat(format);
}

void ReportView::printPage(QPrinter* printer)
{
    finishLoading();
    document()->print(printer);
}

QVariant ReportView::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::ImageResource && (name.isRelative() || name.isLocalFile())) {
        const QString path = name.isRelative() ? m_folder + name.path() : name.toLocalFile();
        const QImage image(path);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return QTextBrowser::loadResource(type, name);
}

} // namespace vantrel
