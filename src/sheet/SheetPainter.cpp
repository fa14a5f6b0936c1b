/*
 * Paints the team sheet in bands. The body, tallies, balances and names are drawn clipped to the
 * scrolling band, the footer is clipped to its own band, and the header and corner are drawn last
 * on top. prepare builds per-category cell pictures and a remark triangle, keyed on font, pixel
 * ratio, legend and leave kinds. When that key changes it also clears the marked-day pictures and
 * the cached count texts. drawMarkedDay caches split or kind-marked days under a packed 64-bit
 * key, and drawCount caches one QStaticText per value and weight.
 */
#include "sheet/SheetPainter.h"

#include "app/Colours.h"
#include "app/SplitDayDrawing.h"
#include "calendar/DayParts.h"
#include "holidays/HolidayCalendar.h"
#include "model/SheetMonth.h"
#include "sheet/SheetPaintingParts.h"
#include "sheet/SheetSelection.h"

#include <QPainter>
#include <QPolygon>
#include <QStaticText>
#include <algorithm>
#include <optional>

namespace vantrel
{
using namespace sheetpaint;

namespace
{

// The font of a half's mark: three quarters of the sheet's.
QFont smallerOf(QFont font)
{
    // A font given in pixels has no point size, so the pixel size is scaled instead, with a
    // minimum of 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 3 / 4);
    else
        font.setPixelSize(std::max(1, font.pixelSize() * 3 / 4));
    return font;
}

// What a half shows: its kind's first character, or its category's.
QString markOfHalf(const SheetScene& scene, const HalfMark& half)
{
    // Statuses outside 1..LegendCount show no text.
    if (half.status < 1 || half.status > LegendCount)
        return {};
    // The kind's mark is used when one exists. Otherwise the first character of the category's
    // caption is shown.
    const QString kind = scene.kinds ? MarkOfKind(*scene.kinds, half.kind) : QString();
    return kind.isEmpty() ? scene.legend[std::size_t(half.status - 1)].caption.left(1) : kind;
}

QColor colourOfHalf(const SheetScene& scene, const HalfMark& half, const QColor& empty)
{
    if (half.status < 1 || half.status > LegendCount)
        return empty;
    return ColorOf(scene.legend[std::size_t(half.status - 1)].colour);
}

// A marked day's picture key: the halves' categories and kinds and whether the day is off; none
// for kinds beyond what it holds (such a day is drawn directly).
std::optional<quint64> markedKey(const DayMark& mark, bool dayOff)
{
    // Bits 0-3 hold the morning status, 4-7 the afternoon, bit 8 the day off, 9-32 the morning
    // kind and 33-56 the afternoon kind, 57 bits in all.
    constexpr int KindBits = 24;
    const auto fits = [](const HalfMark& half) {
        return half.status >= 0 && half.status < 16 && half.kind >= 0 && half.kind < (1 << KindBits);
    };
    // A whole-day mark is encoded with afternoon status 15, so a real afternoon with status 15
    // would share its key and is painted directly instead.
    const HalfMark afternoon = mark.afternoon.value_or(HalfMark{15, 0});
    if (!fits(mark.morning) || !fits(afternoon) || (mark.afternoon && afternoon.status == 15))
        return std::nullopt;
    return quint64(mark.morning.status) | quint64(afternoon.status) << 4 | quint64(dayOff) << 8 |
           quint64(mark.morning.kind) << 9 | quint64(afternoon.kind) << (9 + KindBits);
}

} // namespace

void SheetPainter::prepare(const SheetScene& scene, const QFont& font, qreal ratio)
{
    // The key covers everything the prepared pictures depend on, including the pixel ratio, which
    // marked-day pictures also use.
    QString key = font.toString() + QString::number(ratio);
    for (const LegendEntry& entry : scene.legend)
        key += entry.caption + QString::number(entry.colour) + u'|';
    if (scene.kinds) {
        for (const LeaveKind& kind : *scene.kinds)
            key += QString::number(kind.id) + kind.name + u'|';
    }
    // While the key is unchanged, every cache is kept.
    if (key == m_legendKey)
        return;
    m_legendKey = key;
    m_markedPictures.clear();
    m_counts.clear();
    m_boldCounts.clear();
    // Pictures are one pixel smaller than the cell so the grid lines stay visible.
    const QSize size(L::DayWidth - 1, L::RowHeight - 1);
    for (int category = 1; category <= LegendCount; ++category) {
        const LegendEntry& entry = scene.legend[std::size_t(category - 1)];
        QPixmap picture(size * ratio);
        picture.setDevicePixelRatio(ratio);
        const QColor background = ColorOf(entry.colour);
        picture.fill(background);
        QPainter p(&picture);
        p.setFont(font);
        // Dark backgrounds (lightness below 110) get white text and light ones black.
        p.setPen(background.lightness() < 110 ? Qt::white : Qt::black);
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, entry.caption.left(1));
        // The picture array is indexed by category 1..LegendCount, leaving slot 0 unused.
        m_cellPictures[std::size_t(category)] = picture;
    }
    // The remark mark is a triangle filling the top-right half of a small square.
    m_remarkMark = QPixmap(QSize(RemarkMarkSize, RemarkMarkSize) * ratio);
    m_remarkMark.setDevicePixelRatio(ratio);
    m_remarkMark.fill(Qt::transparent);
    QPainter p(&m_remarkMark);
    p.setPen(Qt::NoPen);
    p.setBrush(RemarkColour);
    p.drawPolygon(
        QPolygon({QPoint(0, 0), QPoint(RemarkMarkSize, 0), QPoint(RemarkMarkSize, RemarkMarkSize)}));
}

void SheetPainter::drawCount(QPainter& painter, const QRect& box, int value, bool bold)
{
    std::vector<QStaticText>& counts = bold ? m_boldCounts : m_counts;
    // The vector grows on demand. An empty text marks a slot not yet prepared.
    if (value >= int(counts.size()))
        counts.resize(std::size_t(value) + 1);
    QStaticText& text = counts[std::size_t(value)];
    if (text.text().isEmpty()) {
        text.setText(HalvesText(value));
        text.setTextFormat(Qt::PlainText);
        // The text is prepared with the painter's font at first use. A font change is picked up
        // because prepare clears these caches.
        text.prepare(QTransform(), painter.font());
    }
    const QSizeF size = text.size();
    painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2,
                                   box.top() + (box.height() - size.height()) / 2),
                           text);
}

void SheetPainter::paint(QPainter& painter, const SheetScene& scene, const QRect& area, const QPoint& scroll)
{
    painter.fillRect(area, Qt::white);
    if (!scene.month)
        return;
    prepare(scene, painter.font(), painter.device()->devicePixelRatioF());
    // Each band is painted clipped to itself, so what scrolls never spills into the frozen parts.
    const int footerTop = scene.layout.footerTop();
    // The scrolling band runs from the header's foot to the row above the footer's top.
    const QRect body = area & QRect(QPoint(0, L::HeaderHeight), QPoint(area.right(), footerTop - 1));
    if (!body.isEmpty()) {
        painter.save();
        painter.setClipRect(body, Qt::IntersectClip);
        paintBody(painter, scene, body, scroll);
        paintTallies(painter, scene, body, scroll);
        paintBalances(painter, scene, body, scroll);
        paintNames(painter, scene, body, scroll.y());
        painter.restore();
    }
    const QRect footer = area & QRect(0, footerTop, area.right() + 1, L::FooterRows * L::RowHeight);
    if (!footer.isEmpty()) {
        painter.save();
        painter.setClipRect(footer, Qt::IntersectClip);
        paintFooter(painter, scene, footer, scroll.x());
        painter.restore();
    }
    // The header is painted after the bands so nothing scrolled shows over it, and the corner is
    // painted over the header's left end.
    paintHeader(painter, scene, area, scroll.x());
    painter.fillRect(QRect(0, 0, L::NameWidth, L::HeaderHeight), HeaderColour);
    painter.setPen(GridColour);
    painter.drawRect(QRect(0, 0, L::NameWidth - 1, L::HeaderHeight - 1));
    painter.setPen(Qt::black);
    painter.drawText(QRect(4, 0, L::NameWidth - 8, L::HeaderHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("姓名"));
}

void SheetPainter::paintBody(QPainter& painter, const SheetScene& scene, const QRect& area,
                             const QPoint& scroll)
{
    const SheetLayout& layout = scene.layout;
    const SheetMonth& month = *scene.month;
    // The origin is where day 0 of row 0 would sit on screen after scrolling.
    const int originX = L::NameWidth - scroll.x();
    const int originY = L::HeaderHeight - scroll.y();
    const Span columns =
        visible(std::max(area.left(), L::NameWidth), area.right(), originX, L::DayWidth, month.days());
    const Span rows =
        visible(std::max(area.top(), L::HeaderHeight), area.bottom(), originY, L::RowHeight, layout.rows);
    const int bodyBottom = originY + layout.rows * L::RowHeight;

    // Day-off columns are shaded over the whole body height first, so cell pictures are drawn on
    // top of the shading.
    for (int day = columns.first; day < columns.end; ++day) {
        if (dayOff(scene, day))
            painter.fillRect(QRect(originX + day * L::DayWidth, L::HeaderHeight, L::DayWidth,
                                   bodyBottom - L::HeaderHeight),
                             DayOffColour);
    }
    for (int line = rows.first; line < rows.end; ++line) {
        const int y = originY + line * L::RowHeight;
        const int row = rowOn(scene, line);
        // A subtotal line takes the place of an employee row and shows per-day counts instead of
        // marks.
        if (const SheetSubtotal* subtotal = subtotalOn(scene, line)) {
            paintSubtotalDays(painter, *subtotal, y, originX, columns.first, columns.end);
            continue;
        }
        for (int day = columns.first; day < columns.end; ++day) {
            const SheetDay& cell = month.at(row, day);
            const int x = originX + day * L::DayWidth;
            // Split days and kind-marked days go through drawMarkedDay. A plain whole-day category
            // uses the prepared picture, offset by one pixel inside the grid.
            if (cell.afternoon || (cell.category > 0 && cell.kind))
                drawMarkedDay(painter, scene, cell.mark(), x + 1, y + 1, dayOff(scene, day));
            else if (cell.category > 0)
                painter.drawPixmap(x + 1, y + 1, m_cellPictures[std::size_t(cell.category)]);
            if (!cell.remark.isEmpty())
                painter.drawPixmap(x + L::DayWidth - RemarkMarkSize, y + 1, m_remarkMark);
            // The selection tint is drawn over the mark so the mark stays visible beneath it.
            if (scene.selection && scene.selection->contains({row, day}))
                painter.fillRect(QRect(x + 1, y + 1, L::DayWidth - 1, L::RowHeight - 1), SelectionColour);
        }
    }

    QVector<QLine> lines;
    lines.reserve((columns.end - columns.first) + (rows.end - rows.first) + 4);
    const int right = originX + month.days() * L::DayWidth;
    // The loops use <= so the closing line of the last visible column and row is drawn.
    for (int day = columns.first; day <= columns.end; ++day)
        lines.append(
            QLine(originX + day * L::DayWidth, L::HeaderHeight, originX + day * L::DayWidth, bodyBottom));
    for (int row = rows.first; row <= rows.end; ++row)
        lines.append(QLine(originX, originY + row * L::RowHeight, right, originY + row * L::RowHeight));
    painter.setPen(GridColour);
    painter.drawLines(lines);

    // The today outline is drawn only when today falls inside the shown month.
    const qint64 todayIndex = month.first().daysTo(scene.today);
    if (todayIndex >= 0 && todayIndex < month.days()) {
        painter.setPen(QPen(TodayColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(originX + int(todayIndex) * L::DayWidth + 1, L::HeaderHeight - 1,
                               L::DayWidth - 1, bodyBottom - L::HeaderHeight + 1));
    }
    if (scene.current.row >= 0 && scene.current.row < month.rows() && scene.current.day < month.days()) {
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(originX + scene.current.day * L::DayWidth + 1,
                               originY + lineOfRow(scene, scene.current.row) * L::RowHeight + 1,
                               L::DayWidth - 2, L::RowHeight - 2));
    }
}

void SheetPainter::paintMarkedDay(QPainter& painter, const SheetScene& scene, const DayMark& mark,
                                  const QRect& box, const QColor& empty)
{
    const QColor morning = colourOfHalf(scene, mark.morning, empty);
    // A whole-day mark fills the box and is labelled in the normal font.
    if (!mark.afternoon) {
        painter.fillRect(box, morning);
        painter.setPen(TextColourOn(morning));
        painter.drawText(box, Qt::AlignCenter, markOfHalf(scene, mark.morning));
        return;
    }
    const QColor afternoon = colourOfHalf(scene, *mark.afternoon, empty);
    // Split halves use a font three quarters of the size so two labels fit in one cell.
    PaintSplitDay(painter, box, morning, afternoon);
    painter.save();
    painter.setFont(smallerOf(painter.font()));
    painter.setPen(TextColourOn(morning));
    painter.drawText(MorningMarkBox(box), Qt::AlignCenter, markOfHalf(scene, mark.morning));
    painter.setPen(TextColourOn(afternoon));
    painter.drawText(AfternoonMarkBox(box), Qt::AlignCenter, markOfHalf(scene, *mark.afternoon));
    painter.restore();
}

void SheetPainter::drawMarkedDay(QPainter& painter, const SheetScene& scene, const DayMark& mark, int x,
                                 int y, bool off)
{
    // Empty halves take the day-off colour on days off, so the shading shows through.
    const QColor empty = off ? DayOffColour : QColor(Qt::white);
    const std::optional<quint64> key = markedKey(mark, off);
    const QSize size(L::DayWidth - 1, L::RowHeight - 1);
    // A mark that does not fit in the key is painted directly each time, without caching.
    if (!key) {
        paintMarkedDay(painter, scene, mark, QRect(QPoint(x, y), size), empty);
        return;
    }
    auto found = m_markedPictures.find(*key);
    if (found == m_markedPictures.end()) {
        // A cached picture is made at the device's pixel ratio. A ratio change rebuilds it because
        // prepare clears the cache.
        const qreal ratio = painter.device()->devicePixelRatioF();
        QPixmap picture(size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(empty);
        QPainter p(&picture);
        p.setFont(painter.font());
        paintMarkedDay(p, scene, mark, QRect(QPoint(0, 0), size), empty);
        p.end();
        found = m_markedPictures.insert(*key, picture);
    }
    painter.drawPixmap(x, y, *found);
}

void SheetPainter::paintSubtotalDays(QPainter& painter, const SheetSubtotal& subtotal, int y, int originX,
                                     int firstDay, int endDay)
{
    const int left = originX + firstDay * L::DayWidth;
    painter.fillRect(QRect(left, y, (endDay - firstDay) * L::DayWidth, L::RowHeight), SubtotalColour);
    painter.save();
    painter.setFont(boldOf(painter.font()));
    painter.setPen(Qt::black);
    for (int day = firstDay; day < endDay; ++day) {
        // Only positive counts are drawn, in the bold set of cached texts.
        const int value = subtotal.dayHalves.value(day);
        if (value > 0)
            drawCount(painter, QRect(originX + day * L::DayWidth, y, L::DayWidth, L::RowHeight), value, true);
    }
    painter.restore();
}

void SheetPainter::paintFooter(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX)
{
    const SheetMonth& month = *scene.month;
    const int originX = L::NameWidth - scrollX;
    const int top = scene.layout.footerTop();
    painter.fillRect(area, HeaderColour);
    // The footer has one row per category, showing that category's half-day count for each day.
    for (int category = 1; category <= LegendCount; ++category) {
        const int y = top + (category - 1) * L::RowHeight;
        painter.setPen(Qt::black);
        for (int day = 0; day < month.days(); ++day) {
            const QRect box(originX + day * L::DayWidth, y, L::DayWidth, L::RowHeight);
            const int value = month.dayHalves(category, day);
            // Boxes hidden behind the name column or right of the painted area are skipped.
            if (value > 0 && box.right() >= L::NameWidth && box.left() <= area.right())
                drawCount(painter, box, value);
        }
        // The caption column stays in place across.
        const QRect name(0, y, L::NameWidth, L::RowHeight);
        // The caption cell is repainted after the counts, so scrolled counts never show in it.
        painter.fillRect(name, HeaderColour);
        painter.drawPixmap(4, y + 1, m_cellPictures[std::size_t(category)]);
        painter.setPen(Qt::black);
        painter.drawText(name.adjusted(L::DayWidth + 8, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         scene.legend[std::size_t(category - 1)].caption);
        painter.setPen(GridColour);
        painter.drawLine(0, name.bottom(), area.right(), name.bottom());
    }
    painter.setPen(GridColour);
    painter.drawLine(0, top, area.right(), top);
    painter.drawLine(L::NameWidth - 1, top, L::NameWidth - 1, top + L::FooterRows * L::RowHeight);
}

void SheetPainter::paintHeader(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX)
{
    const SheetMonth& month = *scene.month;
    const int originX = L::NameWidth - scrollX;
    painter.fillRect(QRect(L::NameWidth, 0, area.right(), L::HeaderHeight), HeaderColour);
    const int half = L::HeaderHeight / 2;
    for (int day = 0; day < month.days(); ++day) {
        const QRect box(originX + day * L::DayWidth, 0, L::DayWidth, L::HeaderHeight);
        // Days hidden behind the name column or beyond the area are skipped.
        if (box.right() < L::NameWidth || box.left() > area.right())
            continue;
        const QDate date = month.dateOf(day);
        const bool off = dayOff(scene, day);
        if (off)
            painter.fillRect(box, DayOffHeaderColour);
        painter.setPen(off ? DayOffTextColour : Qt::black);
        painter.drawText(QRect(box.left(), 0, L::DayWidth, half), Qt::AlignCenter,
                         QString::number(date.day()));
        painter.drawText(QRect(box.left(), half, L::DayWidth, half), Qt::AlignCenter,
                         QString::fromUtf16(WeekdayNames[date.dayOfWeek() - 1]));
        painter.setPen(GridColour);
        painter.drawLine(box.left(), 0, box.left(), L::HeaderHeight);
    }
    // The tally header follows the day headers in the same frozen row.
    paintTallyHeader(painter, scene, area, scrollX);
    painter.drawLine(L::NameWidth, L::HeaderHeight - 1, area.right(), L::HeaderHeight - 1);
}

void SheetPainter::paintNames(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollY)
{
    const SheetMonth& month = *scene.month;
    const int originY = L::HeaderHeight - scrollY;
    painter.fillRect(QRect(0, L::HeaderHeight, L::NameWidth, area.bottom()), HeaderColour);
    const Span rows = visible(std::max(area.top(), L::HeaderHeight), area.bottom(), originY, L::RowHeight,
                              scene.layout.rows);
    const QFont plain = painter.font();
    for (int line = rows.first; line < rows.end; ++line) {
        const QRect box(0, originY + line * L::RowHeight, L::NameWidth, L::RowHeight);
        const SheetSubtotal* subtotal = subtotalOn(scene, line);
        if (subtotal) {
            painter.fillRect(box, SubtotalColour);
            // Only subtotal lines are bold. The plain font is restored after each line.
            painter.setFont(boldOf(plain));
        }
        painter.setPen(Qt::black);
        painter.drawText(box.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         subtotal ? subtotal->title : month.employees()[rowOn(scene, line)]);
        painter.setFont(plain);
        painter.setPen(GridColour);
        painter.drawLine(0, box.bottom(), L::NameWidth, box.bottom());
    }
    painter.drawLine(L::NameWidth - 1, L::HeaderHeight, L::NameWidth - 1, area.bottom());
}

} // namespace vantrel
