#pragma once

// Small controls shared by the windows: a label that reports mouse presses, a day cell, a line,
// a transparent label and an up-down spinner.

#include "app/Colours.h"

#include <QFrame>
#include <QLabel>
#include <QStaticText>
#include <QWidget>
#include <optional>

class QPainter;
class QToolButton;

namespace vantrel
{

// A label that reports left and right mouse presses (day cells, legend labels, menu items).
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);
    // Where the last press was, in the label's own coordinates.
    QPoint lastPressPosition() const { return m_lastPress; }

signals:
    void pressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPoint m_lastPress;
};

// A calendar day cell: a clickable box that paints itself whole (its background colour, its box
// and its centred caption), so recolouring it stores the colour and repaints the cell alone: no
// palette change spreads through the widget and nothing beneath it is painted first.
// It takes the keyboard focus and is outlined while it has it; today's cell carries an outline too.
// It is no QLabel: a label that takes the focus keeps a text document behind its caption.
class DayCell : public QFrame
{
    Q_OBJECT
public:
    explicit DayCell(const QString& text, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);
    // Where the last press was, in the cell's own coordinates.
    QPoint lastPressPosition() const { return m_lastPress; }
    // A whole day's colour, or the morning's of a day marked by halves.
    Colorref background() const { return m_background; }
    void setBackground(Colorref colour);
    // The afternoon's colour of a day marked by halves; none for a whole day.
    std::optional<Colorref> afternoon() const { return m_afternoon; }
    void setAfternoon(std::optional<Colorref> colour);
    // The marks of the day's kinds (a kind's first character), empty for none: a whole day's or
    // the morning's in the top-left corner, the afternoon's in the bottom-right one.
    void setKindMarks(const QString& morning, const QString& afternoon);
    bool isToday() const { return m_today; }
    void setToday(bool today);
    // A day off shows its number in red.
    bool isDayOff() const { return m_dayOff; }
    void setDayOff(bool off);

signals:
    void pressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paintKindMarks(QPainter& painter);

    QString m_text;
    QPoint m_lastPress;
    Colorref m_background = White;
    std::optional<Colorref> m_afternoon;
    QString m_morningMark;
    QString m_afternoonMark;
    QStaticText m_caption; // laid out once per caption
    bool m_today = false;
    bool m_dayOff = false;
};

// A label whose background shows through.
QLabel* MakeTransparentLabel(const QString& objectName, const QString& text, const QRect& geometry,
                             QWidget* parent);

// A thin sunken line, as the windows use to separate areas.
QFrame* MakeLine(const QString& objectName, const QRect& geometry, QWidget* parent);

// A window's size in the layout is its outer size: a 3-pixel border on each side and a 25-pixel
// caption around the client area, to which the controls' positions are relative.
QSize ClientSizeOf(const QSize& outerSize);

// Sets a widget's design name, position and size in one step.
void Place(QWidget* widget, const QString& objectName, const QRect& geometry);

// An up-down spinner: two arrows; stepped(+1) for the up arrow, stepped(-1) for the down arrow,
// once per click and once per repeat while an arrow is held.
class UpDownSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit UpDownSpinner(QWidget* parent = nullptr);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void stepped(int step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace vantrel
