/*
 * Shows a remark read-only in a top-level window owned by the given widget, which deletes itself
 * when closed. Before it is shown, the text is cut so that no line runs much past
 * RemarkWindow::PieceCharacters UTF-16 units.
 */
#include "stats/RemarkWindow.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QSize WindowSize(480, 320);

// The remark's lines, each longer one cut into pieces.
QString inPieces(const QString& remark)
{
    QString text;
    // Reserves room for the text plus one inserted break per piece.
    text.reserve(remark.size() + remark.size() / RemarkWindow::PieceCharacters + 1);
    qsizetype lineLength = 0;
    for (qsizetype i = 0; i < remark.size(); ++i) {
        const QChar c = remark[i];
        const bool lineBreak = c == u'\n';
        // A break goes in only before a unit that continues the current line, and never before a
        // low surrogate, so a surrogate pair stays whole; in that case the piece runs one unit
        // over. Example: with 1000, the 1001st unit of an unbroken line starts a new line.
        if (!lineBreak && lineLength >= RemarkWindow::PieceCharacters && !c.isLowSurrogate()) {
            text += u'\n';
            lineLength = 0;
        }
        text += c;
        lineLength = lineBreak ? 0 : lineLength + 1;
    }
    return text;
}

} // namespace

RemarkWindow::RemarkWindow(const QString& title, const QString& remark, QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("RemarkWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    resize(WindowSize);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setPlainText(inPieces(remark));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
}

} // namespace vantrel
