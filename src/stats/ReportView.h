#pragma once

// The report area: a text browser that shows a report page file (GBK bytes) with the pictures
// of the file's folder.
//
// A long report (years of days) is one large table, and laying out such a table at once takes
// seconds. The view therefore loads the page's table in parts: the first part, which fills the
// first screen, at once; the further rows afterwards, a batch at a time from the event loop, each
// batch as a table of its own with the first part's column widths so the rows line up as one
// table. finishLoading() completes the document at once (printing does).

#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <QTimer>

class QPrinter;
class QTextTable;

namespace vantrel
{

class ReportView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    // Shows the page file, read again even when it is the file already shown. False, with the
    // reason, when the file cannot be read; the view then keeps what it showed.
    bool showFile(const QString& path, QString* error = nullptr);
    QString shownFile() const { return m_file; }

    // Whether rows of the page are still waiting to be added to the document.
    bool isLoading() const { return m_nextRow < m_rows.size(); }
    // Adds every waiting row now, so the document holds the whole page.
    void finishLoading();
    // The whole page, onto the printer.
    void printPage(QPrinter* printer);

    // Rows added per step of the event loop.
    static constexpr int RowsPerStep = 120;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void showHtml(const QString& html);
    void addNextRows();
    void appendRows(qsizetype count);
    void matchColumns(QTextTable* table) const;

    QString m_file;
    QString m_folder;
    QString m_tableTag;      // the page table's opening tag, reused for the later parts
    QStringList m_rows;      // the table's rows ("<tr>...</tr>" with what stands before them)
    qsizetype m_nextRow = 0; // first row not yet in the document
    QPointer<QTextTable> m_firstTable;
    QTimer m_stepTimer;
};

} // namespace vantrel
