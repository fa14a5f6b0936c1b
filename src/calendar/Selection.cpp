#include "calendar/Selection.h"

#include "calendar/MonthCalendar.h"

#include <QListWidget>
#include <QMouseEvent>

namespace vantrel
{
namespace
{

// Runs the selection on every left press in the list's viewport, on an item or on the empty
// area below the items (which clears the selection). A current item moved by the keyboard (arrow
// keys, Home/End, typing a name's first letters) is chosen the same way.
class EmployeeListClicks : public QObject
{
public:
    EmployeeListClicks(QListWidget* list, MonthCalendar& calendar)
        : QObject(list), m_list(list), m_calendar(calendar)
    {
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { chooseSelected(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return QObject::eventFilter(watched, event);
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || !m_list->isEnabled())
            return false;
        m_clicking = true;
        if (QListWidgetItem* item = m_list->itemAt(press->position().toPoint())) {
            m_list->setCurrentItem(item);
        } else {
            m_list->clearSelection();
            m_list->setCurrentItem(nullptr);
        }
        m_clicking = false;
        ChooseSelectedEmployee(m_list, m_calendar);
        return false;
    }

private:
    // A move that leaves the current item unselected (the focus entering the list, Ctrl with an
    // arrow) only shows where the cursor stands; Space then selects it.
    void chooseSelected()
    {
        if (m_clicking || !m_list->isEnabled() || m_list->selectedItems().isEmpty())
            return;
        ChooseSelectedEmployee(m_list, m_calendar);
    }

    QListWidget* m_list;
    MonthCalendar& m_calendar;
    bool m_clicking = false;
};

} // namespace

void ChooseSelectedEmployee(const QListWidget* list, MonthCalendar& calendar)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    calendar.chooseEmployee(selected.isEmpty() ? QString() : selected.first()->text());
}

void AttachEmployeeChoice(QListWidget* list, MonthCalendar& calendar)
{
    list->viewport()->installEventFilter(new EmployeeListClicks(list, calendar));
}

} // namespace vantrel
