#include "calendar/Selection.h"

#include "admin/WelcomePanel.h"
#include "app/MainWindow.h"
#include "calendar/Calendar.h"
#include "calendar/DayKeys.h"
#include "store/StoredValues.h"

#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace vantrel
{
namespace
{

void showCalendarControls(MainWindow& window, bool shown)
{
    window.welcomePanel()->setVisible(!shown);
    window.monthList()->setVisible(shown);
    window.statsButton()->setVisible(shown);
    window.spinner()->setVisible(shown);
    FitDayCellsToCalendar(window);
}

// Runs the selection on every left press in the list's viewport, on an item or on the empty
// area below the items (which clears the selection). A current item moved by the keyboard (arrow
// keys, Home/End, typing a name's first letters) is chosen the same way.
class EmployeeListClicks : public QObject
{
public:
    EmployeeListClicks(MainWindow& window) : QObject(window.employeeList()), m_window(window)
    {
        connect(window.employeeList(), &QListWidget::itemSelectionChanged, this,
                [this] { chooseSelected(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return QObject::eventFilter(watched, event);
        auto* press = static_cast<QMouseEvent*>(event);
        QListWidget* list = m_window.employeeList();
        if (press->button() != Qt::LeftButton || !list->isEnabled())
            return false;
        m_clicking = true;
        if (QListWidgetItem* item = list->itemAt(press->position().toPoint())) {
            list->setCurrentItem(item);
        } else {
            list->clearSelection();
            list->setCurrentItem(nullptr);
        }
        m_clicking = false;
        SelectEmployee(m_window);
        return false;
    }

private:
    // A move that leaves the current item unselected (the focus entering the list, Ctrl with an
    // arrow) only shows where the cursor stands; Space then selects it.
    void chooseSelected()
    {
        QListWidget* list = m_window.employeeList();
        if (m_clicking || !list->isEnabled() || list->selectedItems().isEmpty())
            return;
        SelectEmployee(m_window);
    }

    MainWindow& m_window;
    bool m_clicking = false;
};

} // namespace

namespace
{

void showEmployeeCaption(MainWindow& window, const QString& name)
{
    window.setWindowTitle(MainWindow::BaseCaption() + QStringLiteral(" - ") + DisplayText(name));
}

} // namespace

void SelectEmployee(MainWindow& window)
{
    const QList<QListWidgetItem*> selected = window.employeeList()->selectedItems();
    if (selected.isEmpty()) {
        window.setWindowTitle(MainWindow::BaseCaption());
        window.calendar().setEmployee(QString());
        showCalendarControls(window, false);
        return;
    }
    const QString name = selected.first()->text();
    showEmployeeCaption(window, name);
    window.calendar().setEmployee(name);
    showCalendarControls(window, true);
    RequestDrawing(window);
}

void FollowRenamedEmployee(MainWindow& window, const QString& from, const QString& to)
{
    if (window.calendar().employee().isEmpty() || window.calendar().employee() != from)
        return;
    showEmployeeCaption(window, to);
    window.calendar().setEmployee(to);
    RequestDrawing(window);
}

void StepMonth(MainWindow& window, int step)
{
    if (StepMonthListBox(window.monthList(), step))
        DrawMonth(window);
}

void AttachSelection(MainWindow& window)
{
    window.employeeList()->viewport()->installEventFilter(new EmployeeListClicks(window));
    QObject::connect(window.spinner(), &UpDownSpinner::stepped, &window,
                     [&window](int step) { StepMonth(window, step); });
}

} // namespace vantrel
