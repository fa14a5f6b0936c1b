/*
 * Paints a day split into halves by filling the whole box with the afternoon colour and then
 * covering its upper-left triangle with the morning colour. Helpers place each half's mark and
 * pick a text colour from the background's lightness.
 */
#include "app/SplitDayDrawing.h"

#include <QPainter>
#include <QPolygon>

namespace vantrel
{
namespace
{

constexpr int DarkLightness = 110;

} // namespace

void PaintSplitDay(QPainter& painter, const QRect& box, const QColor& morning, const QColor& afternoon)
{
    painter.fillRect(box, afternoon);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(morning);
    // right() and bottom() are the last pixels inside the box, so adding 1 makes the diagonal span
    // the box's full width and height.
    const QPoint right(box.right() + 1, box.top());
    const QPoint bottom(box.left(), box.bottom() + 1);
    painter.drawPolygon(QPolygon({box.topLeft(), right, bottom}));
    painter.restore();
}

QRect MorningMarkBox(const QRect& box)
{
    return QRect(box.topLeft(), QSize(box.width() / 2, box.height() / 2));
}

QRect AfternoonMarkBox(const QRect& box)
{
    return QRect(box.center() + QPoint(1, 1), box.bottomRight());
}

QColor TextColourOn(const QColor& background)
{
    return background.lightness() < DarkLightness ? Qt::white : Qt::black;
}

} // namespace vantrel
