/*
 * Gives the calendar's day cells their keys. One event filter, owned by the calendar, watches each
 * cell and turns key presses into focus moves, opened status menus, recorded whole-day or half-day
 * categories, and remark edits. Each press is read against the cell it reached, whose index comes
 * from the cell's "tag" property. The recording keys first set the pressed cell, since the
 * calendar records onto the cell it holds.
 */
#include "calendar/DayKeys.h"

#include "app/Controls.h"
#include "calendar/MonthCalendar.h"

#include <QKeyEvent>

namespace vantrel
{
namespace
{

constexpr int DaysPerWeek = 7;
constexpr int LastCategory = 8;

// The index (1..DayCellCount) is kept as text in the "tag" property; a missing or non-numeric tag
// gives 0.
int cellIndex(const QObject* cell)
{
    return cell->property("tag").toString().toInt();
}

// The step an arrow key makes; 0 for any other key.
int stepOfKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Right:
        return +1;
    case Qt::Key_Up:
        // Up and Down step a week of cells: from cell 10, Up aims at cell 3 and Down at cell 17.
        return -DaysPerWeek;
    case Qt::Key_Down:
        return +DaysPerWeek;
    default:
        return 0;
    }
}

// The category a key records: 1..8 for the digits, 0 for 0 and Delete, -1 for any other key.
int categoryOfKey(int key)
{
    // Qt's digit key codes are consecutive, so Key_0 + 8 is Key_8; Key_9 is not a category and
    // gives -1.
    if (key >= Qt::Key_0 && key <= Qt::Key_0 + LastCategory)
        return key - Qt::Key_0;
    return key == Qt::Key_Delete ? 0 : -1;
}

class DayCellKeys : public QObject
{
public:
    explicit DayCellKeys(MonthCalendar& calendar) : QObject(&calendar), m_calendar(calendar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* press = static_cast<QKeyEvent*>(event);
        // Shift is masked out, so a shifted key counts as plain; only Ctrl, Alt and Meta choose
        // the branch.
        const Qt::KeyboardModifiers modifiers =
            press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (modifiers == Qt::AltModifier || modifiers == Qt::ControlModifier)
            return handleHalfKey(cellIndex(watched), press->key(),
                                 modifiers == Qt::AltModifier ? DayPart::Morning : DayPart::Afternoon);
        // Meta, or Ctrl and Alt together, is left to the cell.
        if (modifiers)
            return false;
        return handleKey(cellIndex(watched), press->key());
    }

private:
    // Alt with a digit marks the morning, Ctrl with a digit the afternoon (0 clears the half).
    bool handleHalfKey(int cell, int key, DayPart part)
    {
        // Returning false lets other Alt or Ctrl keys go on to the cell.
        if (!m_calendar.isOpen() || key < Qt::Key_0 || key > Qt::Key_0 + LastCategory)
            return false;
        m_calendar.setPressedCell(cell);
        m_calendar.recordDayMark(part, {key - Qt::Key_0, 0});
        return true;
    }

    bool handleKey(int cell, int key)
    {
        // A closed calendar's cells only let the focus pass on.
        if (!m_calendar.isOpen())
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        if (const int step = stepOfKey(key)) {
            // neighbourCell gives 0 when either cell is hidden, so at the month's ends the focus
            // stays but the key is still used up.
            if (const int next = m_calendar.neighbourCell(cell, step))
                m_calendar.cell(next)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            QWidget* shown = m_calendar.cell(cell);
            // The menu opens at the cell's centre in screen coordinates, as a mouse press opens it
            // at the press point.
            m_calendar.openStatusMenu(cell, shown->mapToGlobal(shown->rect().center()));
            return true;
        }
        if (const int category = categoryOfKey(key); category >= 0) {
            m_calendar.setPressedCell(cell);
            m_calendar.recordDayStatus(category);
            return true;
        }
        if (key == Qt::Key_F2) {
            m_calendar.setPressedCell(cell);
            m_calendar.editDayRemark();
            return true;
        }
        return false;
    }

    MonthCalendar& m_calendar;
};

} // namespace

void AttachDayKeys(MonthCalendar& calendar)
{
    // The filter is a child of the calendar and lives as long as it; only cells built before this
    // call are watched.
    auto* keys = new DayCellKeys(calendar);
    for (QWidget* cell : calendar.cells())
        cell->installEventFilter(keys);
}

} // namespace vantrel
