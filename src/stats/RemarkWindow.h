#pragma once

// A remark's whole text in a window of its own (the report shows long remarks shortened).

#include <QWidget>

class QPlainTextEdit;

namespace vantrel
{

class RemarkWindow : public QWidget
{
    Q_OBJECT
public:
    RemarkWindow(const QString& title, const QString& remark, QWidget* owner);

    QPlainTextEdit* textBox() const { return m_text; }
    // A line without break points is shown in pieces of this many characters, so no line of the
    // box costs more than a screen's worth of layout.
    static constexpr int PieceCharacters = 1000;

private:
    QPlainTextEdit* m_text = nullptr;
};

} // namespace vantrel
