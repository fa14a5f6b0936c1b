/*
 * Implements the shared small controls. A DayCell paints itself in layers: a whole or split
 * background, its frame, the kind marks, the centred caption, then the today and focus outlines.
 * Each of its setters returns early when the value is unchanged and otherwise only schedules a
 * repaint. Screen readers get cells through an accessibility factory installed when the first cell
 * is built.
 */
#include "app/Controls.h"

#include "app/SplitDayDrawing.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace vantrel
{
namespace
{

const QColor TodayOutline(0xd0, 0x20, 0x20);
const QColor FocusOutline(0x10, 0x30, 0x90);
const QColor DayOffNumber(0xd0, 0x20, 0x20);

// Screen readers read a cell's caption as a label's text: as static text named by its caption.
class DayCellAccessible final : public QAccessibleWidget
{
public:
    explicit DayCellAccessible(DayCell* cell) : QAccessibleWidget(cell, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override
    {
        // The caption stands in for the name only when no accessible name has been set.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const DayCell*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// Returns null for anything but a DayCell, so other widgets keep their usual interfaces.
QAccessibleInterface* dayCellAccessible(const QString&, QObject* object)
{
    auto* cell = qobject_cast<DayCell*>(object);
    return cell ? new DayCellAccessible(cell) : nullptr;
}

} // namespace

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    // Recorded before the signal, so handlers of pressed can read lastPressPosition for this
    // press.
    m_lastPress = event->position().toPoint();
    QLabel::mousePressEvent(event);
    emit pressed(event->button());
}

DayCell::DayCell(const QString& text, QWidget* parent) : QFrame(parent)
{
    // The comma expression lets a function-local static run installFactory once per process, at
    // the first cell built.
    static const bool describedToScreenReaders = (QAccessible::installFactory(dayCellAccessible), true);
    Q_UNUSED(describedToScreenReaders);
    // paintEvent fills the whole rectangle, so nothing needs clearing beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setText(text);
}

void DayCell::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The name-change event is sent only while assistive technology is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

void DayCell::mousePressEvent(QMouseEvent* event)
{
    m_lastPress = event->position().toPoint();
    QFrame::mousePressEvent(event);
    emit pressed(event->button());
}

void DayCell::setToday(bool today)
{
    if (today == m_today)
        return;
    m_today = today;
    update();
}

void DayCell::setDayOff(bool off)
{
    if (off == m_dayOff)
        return;
    m_dayOff = off;
    // Leaving a day off restores the application palette's text colour, not the one the cell had
    // before.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText,
                     off ? DayOffNumber : QApplication::palette().color(QPalette::WindowText));
    setPalette(colours);
}

// Repaints so the focus outline appears; focusOutEvent repaints to remove it.
void DayCell::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void DayCell::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

void DayCell::setBackground(Colorref colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void DayCell::setAfternoon(std::optional<Colorref> colour)
{
    if (colour == m_afternoon)
        return;
    m_afternoon = colour;
    update();
}

void DayCell::setKindMarks(const QString& morning, const QString& afternoon)
{
    if (morning == m_morningMark && afternoon == m_afternoonMark)
        return;
    m_morningMark = morning;
    m_afternoonMark = afternoon;
    update();
}

void DayCell::paintKindMarks(QPainter& painter)
{
    // Inset 2 pixels at the sides and 1 at top and bottom, so the marks stay clear of the frame.
    const QRect room = contentsRect().adjusted(2, 1, -2, -1);
    if (!m_morningMark.isEmpty()) {
        painter.setPen(TextColourOn(ColorOf(m_background)));
        painter.drawText(MorningMarkBox(room), Qt::AlignLeft | Qt::AlignTop, m_morningMark);
    }
    if (!m_afternoonMark.isEmpty()) {
        // Each mark's colour is chosen against the half it sits on: the afternoon colour, or the
        // whole day's when there is none.
        painter.setPen(TextColourOn(ColorOf(m_afternoon.value_or(m_background))));
        painter.drawText(AfternoonMarkBox(room), Qt::AlignRight | Qt::AlignBottom, m_afternoonMark);
    }
}

void DayCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_afternoon)
        PaintSplitDay(painter, rect(), ColorOf(m_background), ColorOf(*m_afternoon));
    else
        painter.fillRect(rect(), ColorOf(m_background));
    drawFrame(&painter);
    paintKindMarks(painter);
    // The static text is laid out again only when the caption changes; otherwise the cached layout
    // is reused.
    if (m_caption.text() != m_text) {
        m_caption.setText(m_text);
        m_caption.setTextFormat(Qt::PlainText);
        m_caption.prepare(QTransform(), font());
    }
    const QRect room = contentsRect();
    const QSizeF size = m_caption.size();
    painter.setPen(palette().color(foregroundRole()));
    // Centred in the contents rectangle: a 40-wide room and a 10-wide caption put the text 15
    // pixels in.
    painter.drawStaticText(
        QPointF(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2),
        m_caption);
    if (!m_today && !hasFocus())
        return;
    // Today: a red line just inside the box; the focused day: a thicker dark line inside that.
    const QRect box = rect().adjusted(1, 1, -2, -2);
    if (m_today) {
        painter.setPen(QPen(TodayOutline, 1));
        painter.drawRect(box);
    }
    // The focus box starts 2 pixels inside the today box at the top left and 1 at the bottom
    // right, with a 2-pixel pen.
    if (hasFocus()) {
        painter.setPen(QPen(FocusOutline, 2));
        painter.drawRect(box.adjusted(2, 2, -1, -1));
    }
}

// 520×372 outer gives 514×341: 6 off the width, 6 plus the 25-pixel caption off the height.
QSize ClientSizeOf(const QSize& outerSize)
{
    constexpr int Border = 3;
    constexpr int Caption = 25;
    return outerSize - QSize(2 * Border, 2 * Border + Caption);
}

void Place(QWidget* widget, const QString& objectName, const QRect& geometry)
{
    widget->setObjectName(objectName);
    widget->setGeometry(geometry);
}

QLabel* MakeTransparentLabel(const QString& objectName, const QString& text, const QRect& geometry,
                             QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    Place(label, objectName, geometry);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    return label;
}

QFrame* MakeLine(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    auto* line = new QFrame(parent);
    Place(line, objectName, geometry);
    // Wider than tall, or square, gives a horizontal line; otherwise a vertical one.
    line->setFrameShape(geometry.width() >= geometry.height() ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

UpDownSpinner::UpDownSpinner(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // Auto-repeat turns a held arrow into repeated steps; NoFocus keeps clicks from taking the
    // focus away from the edited control.
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

void UpDownSpinner::resizeEvent(QResizeEvent*)
{
    // An odd height gives the extra pixel to the down arrow: at 25 the up arrow gets 12 and the
    // down arrow 13.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace vantrel
