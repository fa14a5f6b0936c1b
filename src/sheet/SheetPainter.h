#pragma once

// Paints the team sheet: only the part a viewport rectangle shows, cell pictures drawn once per
// category and reused. Subtotal lines are shaded and bold.

#include "legend/LeaveKinds.h"
#include "model/AttendanceBook.h"
#include "model/SheetLines.h"
#include "model/SheetMonth.h"
#include "sheet/SheetLayout.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <array>
#include <vector>

class QPainter;

namespace vantrel
{

class HolidayCalendar;
class SheetBalances;
class SheetSelection;

struct SheetScene {
    SheetLayout layout;
    const SheetMonth* month = nullptr;
    const SheetLines* lines = nullptr; // of the month; layout.rows counts them
    const SheetSelection* selection = nullptr;
    const HolidayCalendar* holidays = nullptr;
    LegendEntries legend{};
    const LeaveKinds* kinds = nullptr;
    const SheetBalances* balances = nullptr; // the balance columns' texts; none: the columns stay empty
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
    // A day with a kind or marked by halves, drawn in `box`; `empty` shows through a half without
    // a category.
    void paintMarkedDay(QPainter& painter, const SheetScene& scene, const DayMark& mark, const QRect& box,
                        const QColor& empty);
    // The same at (x, y) from a picture drawn once per mark and background, and reused.
    void drawMarkedDay(QPainter& painter, const SheetScene& scene, const DayMark& mark, int x, int y,
                       bool dayOff);
    void paintTallies(QPainter& painter, const SheetScene& scene, const QRect& area, const QPoint& scroll);
    void paintTallyHeader(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX);
    // The leave balance columns after the tallies (年假余额, 调休余额).
    void paintBalances(QPainter& painter, const SheetScene& scene, const QRect& area, const QPoint& scroll);
    void paintBalanceHeader(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX);
    void paintFooter(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX);
    void paintHeader(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollX);
    void paintNames(QPainter& painter, const SheetScene& scene, const QRect& area, int scrollY);

    QString m_legendKey;
    std::array<QPixmap, 9> m_cellPictures;    // index = category, 0 unused
    QHash<quint64, QPixmap> m_markedPictures; // days with kinds or halves, by MarkedKey
    QPixmap m_remarkMark;
    std::vector<QStaticText> m_counts;     // index = the number
    std::vector<QStaticText> m_boldCounts; // index = the number
};

} // namespace vantrel
