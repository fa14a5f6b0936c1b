#pragma once

// Paints the team sheet: only the part a viewport rectangle shows, cell pictures drawn once per
// category and reused. Subtotal lines are shaded and bold.

#include "model/AttendanceBook.h"
#include "model/SheetLines.h"
#include "model/SheetMonth.h"
#include "sheet/SheetLayout.h"

#include <QDate>
#include <QFont>
#include <QPixmap>
#include <QStaticText>
#include <array>
#include <vector>

class QPainter;

namespace vantrel
{

class HolidayCalendar;
class SheetSelection;

struct SheetScene {
    SheetLayout layout;
    const SheetMonth* month = nullptr;
    const SheetLines* lines = nullptr; // of the month; layout.rows counts them
    const SheetSelection* selection = nullptr;
    const HolidayCalendar* holidays = nullptr;
    LegendEntries legend{};
    SheetCell current{-1, -1};
    QDate today;
};

class SheetPainter
{
public:
    // Draws what `scene` shows in `area` (viewport coordinates), scrolled by `scroll`.
    void paint(QPainter& painter, const SheetScene& scene, const QRect& area, const QPoint& scroll);
    // Forgets the cell pictures (the legend or the font changed).
    void invalidate() { m_legendKey.clear(); }

private:
    void prepare(const SheetScene& scene, const QFont& font, qreal ratio);
    // Draws a count centred in `box` in the painter's font (plain or, with `bold`, the bold one),
    // each number laid out once per font and reused.
    void drawCount(QPainter& painter, const QRect& box, int halves, bool bold = false); // a count in halves
    // The subtotal's day counts across the body, on its shaded line at `y`.
    void paintSubtotalDays(QPainter& painter, const SheetSubtotal& subtotal, int y, int originX, int firstDay,
                           int endDay);
    void paintBody(QPainter& painter, const SheetScene& scene, const QRect& area, const QPoint& scroll);
    void paintTallies(QPainter& painter, const SheetScene& scene, const QRect& area, const QPoint& scroll);
    void paintFooter(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX);
    void paintHeader(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX);
    void paintNames(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollY);

    QString m_legendKey;
    std::array<QPixmap, 9> m_cellPictures; // index = category, 0 unused
    QPixmap m_remarkMark;
    std::vector<QStaticText> m_counts;     // index = the number
    std::vector<QStaticText> m_boldCounts; // index = the number
};

} // namespace vantrel
