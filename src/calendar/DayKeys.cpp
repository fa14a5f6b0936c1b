#include "calendar/DayKeys.h"

#include "admin/WelcomePanel.h"
#include "app/Controls.h"
#include "app/MainWindow.h"
#include "calendar/RemarkEntry.h"
#include "calendar/StatusMenu.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace vantrel
{
namespace
{

constexpr int DaysPerWeek = 7;
constexpr int LastCategory = 8;

int cellIndex(const QObject* cell)
{
    return cell->property("tag").toString().toInt();
}

bool isShown(const CalendarState& calendar, int cell)
{
    const DayCell* shown = calendar.cell(cell);
    return shown && !shown->isHidden();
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
    if (key >= Qt::Key_0 && key <= Qt::Key_0 + LastCategory)
        return key - Qt::Key_0;
    return key == Qt::Key_Delete ? 0 : -1;
}

class DayCellKeys : public QObject
{
public:
    explicit DayCellKeys(MainWindow& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        return handleKey(cellIndex(watched), press->key());
    }

private:
    bool handleKey(int cell, int key)
    {
        // A closed calendar's cells only let the focus pass on.
        if (!CalendarIsOpen(m_window))
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        if (const int step = stepOfKey(key)) {
            if (const int next = NeighbourCell(m_window.calendar(), cell, step))
                m_window.calendar().cell(next)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            QWidget* shown = m_window.calendar().cell(cell);
            OpenStatusMenu(m_window, cell, shown->mapToGlobal(shown->rect().center()));
            return true;
        }
        if (const int category = categoryOfKey(key); category >= 0) {
            m_window.calendar().setPressedCell(cell);
            RecordDayStatus(m_window, category);
            return true;
        }
        if (key == Qt::Key_F2) {
            m_window.calendar().setPressedCell(cell);
            EditDayRemark(m_window);
            return true;
        }
        return false;
    }

    MainWindow& m_window;
};

// Reading order: the employee list, then what stands right of it (the welcome panel or the
// calendar) from top to bottom, then the row of buttons along the bottom edge from left to right.
void setReadingTabOrder(MainWindow& window)
{
    QList<QWidget*> order{window.employeeList()};
    const auto panelControls = window.welcomePanel()->findChildren<QWidget*>();
    for (QWidget* control : panelControls) {
        if (control->focusPolicy() & Qt::TabFocus)
            order.append(control);
    }
    for (int i = 1; i <= DayCellCount; ++i) {
        if (DayCell* cell = window.calendar().cell(i))
            order.append(cell);
    }
    order << window.rosterButton() << window.monthList() << window.loginButton() << window.statsButton()
          << window.closeButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

int NeighbourCell(const CalendarState& calendar, int from, int step)
{
    const int next = from + step;
    return isShown(calendar, from) && isShown(calendar, next) ? next : 0;
}

bool CalendarIsOpen(MainWindow& window)
{
    return !window.calendar().employee().isEmpty() && window.welcomePanel()->isHidden();
}

void FitDayCellsToCalendar(MainWindow& window)
{
    const bool open = CalendarIsOpen(window);
    for (int i = 1; i <= DayCellCount; ++i) {
        DayCell* cell = window.calendar().cell(i);
        if (!cell)
            continue;
        if (!open && cell->hasFocus())
            cell->clearFocus();
        cell->setFocusPolicy(open ? Qt::StrongFocus : Qt::NoFocus);
    }
}

void AttachDayKeys(MainWindow& window)
{
    auto* keys = new DayCellKeys(window);
    for (int i = 1; i <= DayCellCount; ++i) {
        if (DayCell* cell = window.calendar().cell(i))
            cell->installEventFilter(keys);
    }
    setReadingTabOrder(window);
    // (After the order is set: cells that take no focus would be left out of it.)
    FitDayCellsToCalendar(window);
}

} // namespace vantrel
