#include "sheet/SheetPainter.h"

#include "app/Colours.h"
#include "holidays/HolidayCalendar.h"
#include "model/SheetMonth.h"
#include "sheet/SheetSelection.h"

#include <QPainter>
#include <QPolygon>
#include <QStaticText>
#include <algorithm>

namespace vantrel
{
namespace
{

using L = SheetLayout;

const QColor GridColour(0xc8, 0xc8, 0xc8);
const QColor HeaderColour(0xf0, 0xf0, 0xf0);
const QColor DayOffColour(0xe6, 0xec, 0xf5);
const QColor DayOffHeaderColour(0xd2, 0xdc, 0xeb);
const QColor DayOffTextColour(0xc0, 0x20, 0x20);
const QColor SelectionColour(0x33, 0x66, 0xcc, 0x70);
const QColor TodayColour(0xd0, 0x30, 0x30);
const QColor RemarkColour(0xd0, 0x30, 0x30);
const QColor SubtotalColour(0xfa, 0xf0, 0xc8);
constexpr int RemarkMarkSize = 7;

const char16_t* const WeekdayNames[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};

// The rows and columns of the scrolling part that `area` shows.
struct Span {
    int first = 0;
    int end = 0; // one past the last
};

Span visible(int from, int to, int origin, int step, int count)
{
    Span span;
    span.first = std::clamp((from - origin) / step, 0, count);
    span.end = std::clamp((to - origin) / step + 1, 0, count);
    return span;
}

bool dayOff(const SheetScene& scene, int day)
{
    return scene.holidays && scene.holidays->isDayOff(scene.month->dateOf(day));
}

// The month's row on `line`; -1 on a subtotal line.
int rowOn(const SheetScene& scene, int line)
{
    return scene.lines ? scene.lines->rowAt(line) : line;
}

const SheetSubtotal* subtotalOn(const SheetScene& scene, int line)
{
    return scene.lines ? scene.lines->subtotalAt(line) : nullptr;
}

// The line of the month's row `row`.
int lineOfRow(const SheetScene& scene, int row)
{
    return scene.lines ? scene.lines->lineOf(row) : row;
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

void SheetPainter::prepare(const SheetScene& scene, const QFont& font, qreal ratio)
{
    QString key = font.toString() + QString::number(ratio);
    for (const LegendEntry& entry : scene.legend)
        key += entry.caption + QString::number(entry.colour) + u'|';
    if (key == m_legendKey)
        return;
    m_legendKey = key;
    m_counts.clear();
    m_boldCounts.clear();
    const QSize size(L::DayWidth - 1, L::RowHeight - 1);
    for (int category = 1; category <= LegendCount; ++category) {
        const LegendEntry& entry = scene.legend[std::size_t(category - 1)];
        QPixmap picture(size * ratio);
        picture.setDevicePixelRatio(ratio);
        const QColor background = ColorOf(entry.colour);
        picture.fill(background);
        QPainter p(&picture);
        p.setFont(font);
        p.setPen(background.lightness() < 110 ? Qt::white : Qt::black);
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, entry.caption.left(1));
        m_cellPictures[std::size_t(category)] = picture;
    }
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
    if (value >= int(counts.size()))
        counts.resize(std::size_t(value) + 1);
    QStaticText& text = counts[std::size_t(value)];
    if (text.text().isEmpty()) {
        text.setText(HalvesText(value));
        text.setTextFormat(Qt::PlainText);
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
    const QRect body = area & QRect(QPoint(0, L::HeaderHeight), QPoint(area.right(), footerTop - 1));
    if (!body.isEmpty()) {
        painter.save();
        painter.setClipRect(body, Qt::IntersectClip);
        paintBody(painter, scene, body, scroll);
        paintTallies(painter, scene, body, scroll);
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
    const int originX = L::NameWidth - scroll.x();
    const int originY = L::HeaderHeight - scroll.y();
    const Span columns =
        visible(std::max(area.left(), L::NameWidth), area.right(), originX, L::DayWidth, month.days());
    const Span rows =
        visible(std::max(area.top(), L::HeaderHeight), area.bottom(), originY, L::RowHeight, layout.rows);
    const int bodyBottom = originY + layout.rows * L::RowHeight;

    for (int day = columns.first; day < columns.end; ++day) {
        if (dayOff(scene, day))
            painter.fillRect(QRect(originX + day * L::DayWidth, L::HeaderHeight, L::DayWidth,
                                   bodyBottom - L::HeaderHeight),
                             DayOffColour);
    }
    for (int line = rows.first; line < rows.end; ++line) {
        const int y = originY + line * L::RowHeight;
        const int row = rowOn(scene, line);
        if (const SheetSubtotal* subtotal = subtotalOn(scene, line)) {
            paintSubtotalDays(painter, *subtotal, y, originX, columns.first, columns.end);
            continue;
        }
        for (int day = columns.first; day < columns.end; ++day) {
            const SheetDay& cell = month.at(row, day);
            const int x = originX + day * L::DayWidth;
            if (cell.category > 0)
                painter.drawPixmap(x + 1, y + 1, m_cellPictures[std::size_t(cell.category)]);
            if (!cell.remark.isEmpty())
                painter.drawPixmap(x + L::DayWidth - RemarkMarkSize, y + 1, m_remarkMark);
            if (scene.selection && scene.selection->contains({row, day}))
                painter.fillRect(QRect(x + 1, y + 1, L::DayWidth - 1, L::RowHeight - 1), SelectionColour);
        }
    }

    QVector<QLine> lines;
    lines.reserve((columns.end - columns.first) + (rows.end - rows.first) + 4);
    const int right = originX + month.days() * L::DayWidth;
    for (int day = columns.first; day <= columns.end; ++day)
        lines.append(
            QLine(originX + day * L::DayWidth, L::HeaderHeight, originX + day * L::DayWidth, bodyBottom));
    for (int row = rows.first; row <= rows.end; ++row)
        lines.append(QLine(originX, originY + row * L::RowHeight, right, originY + row * L::RowHeight));
    painter.setPen(GridColour);
    painter.drawLines(lines);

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

void SheetPainter::paintSubtotalDays(QPainter& painter, const SheetSubtotal& subtotal, int y, int originX,
                                     int firstDay, int endDay)
{
    const int left = originX + firstDay * L::DayWidth;
    painter.fillRect(QRect(left, y, (endDay - firstDay) * L::DayWidth, L::RowHeight), SubtotalColour);
    painter.save();
    painter.setFont(boldOf(painter.font()));
    painter.setPen(Qt::black);
    for (int day = firstDay; day < endDay; ++day) {
        const int value = subtotal.dayHalves.value(day);
        if (value > 0)
            drawCount(painter, QRect(originX + day * L::DayWidth, y, L::DayWidth, L::RowHeight), value, true);
    }
    painter.restore();
}

void SheetPainter::paintTallies(QPainter& painter, const SheetScene& scene, const QRect& area,
                                const QPoint& scroll)
{
    const SheetLayout& layout = scene.layout;
    const SheetMonth& month = *scene.month;
    const int originX = L::NameWidth - scroll.x();
    const int originY = L::HeaderHeight - scroll.y();
    const int tallyLeft = originX + layout.tallyX(0) - L::NameWidth;
    const Span rows =
        visible(std::max(area.top(), L::HeaderHeight), area.bottom(), originY, L::RowHeight, layout.rows);
    const QFont plain = painter.font();
    painter.setPen(Qt::black);
    for (int line = rows.first; line < rows.end; ++line) {
        // Days per category, then days with any category; a subtotal's shaded and bold.
        const int y = originY + line * L::RowHeight;
        const SheetSubtotal* subtotal = subtotalOn(scene, line);
        const int row = rowOn(scene, line);
        const CategoryTally& tally = subtotal ? subtotal->tally : month.rowHalves(row);
        if (subtotal) {
            painter.fillRect(QRect(tallyLeft, y, L::TallyColumns * L::TallyWidth, L::RowHeight),
                             SubtotalColour);
            painter.setFont(boldOf(plain));
        }
        for (int c = 0; c < L::TallyColumns; ++c) {
            const int value = c < LegendCount
                                  ? tally[std::size_t(c)]
                                  : (subtotal ? subtotal->markedHalves : month.rowMarkedHalves(row));
            const QRect box(tallyLeft + c * L::TallyWidth, y, L::TallyWidth, L::RowHeight);
            if (box.right() >= L::NameWidth && box.left() <= area.right() && value > 0)
                drawCount(painter, box, value, subtotal != nullptr);
        }
        painter.setFont(plain);
    }
    painter.setPen(GridColour);
    for (int c = 0; c <= L::TallyColumns; ++c) {
        const int x = tallyLeft + c * L::TallyWidth;
        painter.drawLine(x, L::HeaderHeight, x, originY + layout.rows * L::RowHeight);
    }
}

void SheetPainter::paintFooter(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX)
{
    const SheetMonth& month = *scene.month;
    const int originX = L::NameWidth - scrollX;
    const int top = scene.layout.footerTop();
    painter.fillRect(area, HeaderColour);
    for (int category = 1; category <= LegendCount; ++category) {
        const int y = top + (category - 1) * L::RowHeight;
        painter.setPen(Qt::black);
        for (int day = 0; day < month.days(); ++day) {
            const QRect box(originX + day * L::DayWidth, y, L::DayWidth, L::RowHeight);
            const int value = month.dayHalves(category, day);
            if (value > 0 && box.right() >= L::NameWidth && box.left() <= area.right())
                drawCount(painter, box, value);
        }
        // The caption column stays in place across.
        const QRect name(0, y, L::NameWidth, L::RowHeight);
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
    const int tallyLeft = originX + scene.layout.tallyX(0) - L::NameWidth;
    for (int c = 0; c < L::TallyColumns; ++c) {
        const QRect box(tallyLeft + c * L::TallyWidth, 0, L::TallyWidth, L::HeaderHeight);
        if (box.right() < L::NameWidth || box.left() > area.right())
            continue;
        if (c < LegendCount)
            painter.drawPixmap(box.left() + (L::TallyWidth - L::DayWidth) / 2 + 1,
                               (L::HeaderHeight - L::RowHeight) / 2, m_cellPictures[std::size_t(c + 1)]);
        else {
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("合计"));
        }
        painter.setPen(GridColour);
        painter.drawLine(box.left(), 0, box.left(), L::HeaderHeight);
    }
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
