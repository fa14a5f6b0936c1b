/*
 * Draws the program's icon with QPainter on a 64-unit canvas. A custom QIconEngine serves it,
 * rendering each square size on request and keeping it in QPixmapCache. DrawProgramIcon scales the
 * painter so that paintIcon's fixed coordinates fill any size, and the engine calls it on a cache
 * miss. SetProgramIdentity installs the icon and the desktop file name for the application.
 */
#include "app/ProgramIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <algorithm>

namespace vantrel
{
namespace
{

const QColor PageColour(0xff, 0xff, 0xff);
const QColor BindingColour(0x2e, 0x6d, 0xb4);
const QColor GridColour(0xc8, 0xd3, 0xe0);
const QColor TickColour(0x2f, 0x9e, 0x44);
const QColor EdgeColour(0x1f, 0x4e, 0x85);
constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The drawing on a 64 x 64 canvas, scaled to the size asked for.
void paintIcon(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The page spans 6..58 across and 8..58 down on the 64-unit canvas.
    const QRectF page(6, 8, 52, 50);
    painter.setPen(QPen(EdgeColour, 2));
    painter.setBrush(PageColour);
    painter.drawRoundedRect(page, 6, 6);

    QPainterPath binding;
    // The plain rectangle covers the rounded band's lower corners, so the band is round only at
    // the top, where it follows the page. simplified merges the two into one outline.
    binding.addRoundedRect(QRectF(6, 8, 52, 14), 6, 6);
    binding.addRect(QRectF(6, 15, 52, 7));
    painter.fillPath(binding.simplified(), BindingColour);
    painter.setPen(QPen(EdgeColour, 3, Qt::SolidLine, Qt::RoundCap));
    // Two rings at x 19 and x 45 run from above the page (y 4) down into the binding.
    painter.drawLine(QPointF(19, 4), QPointF(19, 13));
    painter.drawLine(QPointF(45, 4), QPointF(45, 13));

    painter.setPen(QPen(GridColour, 1.5));
    // Vertical lines at x 19, 32 and 45 split the page into four columns 13 wide. The rows below
    // sit at y 34 and 46.
    for (int column = 1; column < 4; ++column)
        painter.drawLine(QPointF(6 + 13 * column, 24), QPointF(6 + 13 * column, 56));
    for (int row = 1; row < 3; ++row)
        painter.drawLine(QPointF(8, 22 + 12 * row), QPointF(56, 22 + 12 * row));

    painter.setPen(QPen(TickColour, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(18, 39), QPointF(28, 49), QPointF(47, 28)}));
}

// Draws each size when it is first asked for (a window manager asks for a few, many desktops for
// none), rather than every size when the program starts.
class ProgramIconEngine final : public QIconEngine
{
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Uses the smaller side, at least 1, so any request gives a square: 48 x 32 draws 32 x 32.
        // The key holds the side, so each size is drawn once until the cache evicts it.
        const int side = std::max(1, std::min(size.width(), size.height()));
        const QString key = QStringLiteral("vantrel-program-icon-%1").arg(side);
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = QPixmap::fromImage(DrawProgramIcon(side));
            QPixmapCache::insert(key, drawn);
        }
        // Other modes (a disabled window's icon) are derived from the drawing as for any icon.
        return mode == QIcon::Normal ? drawn : QIcon(drawn).pixmap(QSize(side, side), mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // These are only advertised sizes; pixmap draws whatever size is asked for.
        QList<QSize> sizes;
        for (const int size : IconSizes)
            sizes.append(QSize(size, size));
        return sizes;
    }
    // The engine holds no state, so a fresh one is a full copy.
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
};

} // namespace

QImage DrawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    constexpr qreal Canvas = 64;
    // For size 32 the factor is 0.5, so the page's 6..58 lands at 3..29.
    painter.scale(size / Canvas, size / Canvas);
    paintIcon(painter);
    return image;
}

QIcon ProgramIcon()
{
    return QIcon(new ProgramIconEngine);
}

void SetProgramIdentity()
{
    QGuiApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(DesktopFileName);
}

} // namespace vantrel
