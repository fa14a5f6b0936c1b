/*
 * Paints a button from pixmaps. It uses the over face while the mouse is inside and one is set,
 * otherwise the outside face, stretched over the whole button. An optional picture and the bold
 * white caption are centred together on top. Enter and leave events set the hover flag and
 * repaint, and a pressed button shifts its content one pixel right and down.
 */
#include "stats/FaceButton.h"

#include <QPainter>

namespace vantrel
{
namespace
{

constexpr int PictureGap = 3;
const QSize DefaultSize(101, 41);

} // namespace

FaceButton::FaceButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void FaceButton::setFaces(const QPixmap& outside, const QPixmap& over)
{
    m_outside = outside;
    m_over = over;
    update();
}

void FaceButton::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

QSize FaceButton::sizeHint() const
{
    // Without an outside face the button asks for 101x41.
    return m_outside.isNull() ? DefaultSize : m_outside.size();
}

void FaceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& face = m_hovered && !m_over.isNull() ? m_over : m_outside;
    if (!face.isNull())
        painter.drawPixmap(rect(), face);
    QRect area = rect();
    if (isDown())
        area.translate(1, 1);

    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text());
    const int pictureWidth = m_picture.isNull() ? 0 : m_picture.width() + PictureGap;
    // The picture and the caption are centred as one block. Example: width 101, text 40 wide,
    // picture 16 wide plus the 3-pixel gap gives x = (101 - 40 - 19) / 2 = 21. The caption then
    // starts at 40.
    int x = area.x() + (area.width() - textWidth - pictureWidth) / 2;
    if (!m_picture.isNull()) {
        painter.drawPixmap(x, area.y() + (area.height() - m_picture.height()) / 2, m_picture);
        x += pictureWidth;
    }
    painter.setPen(Qt::white);
    painter.drawText(QRect(x, area.y(), area.right() - x + 1, area.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

void FaceButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FaceButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vantrel
