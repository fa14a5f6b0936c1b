#include "app/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace vantrel
{

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    emit pressed(event->button());
}

DayCell::DayCell(const QString& text, QWidget* parent) : ClickableLabel(text, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DayCell::setBackground(Colorref colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void DayCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorOf(m_background));
    drawFrame(&painter);
    if (m_caption.text() != text()) {
        m_caption.setText(text());
        m_caption.setTextFormat(Qt::PlainText);
        m_caption.prepare(QTransform(), font());
    }
    const QRect room = contentsRect();
    const QSizeF size = m_caption.size();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawStaticText(
        QPointF(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2),
        m_caption);
}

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
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

void UpDownSpinner::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace vantrel
