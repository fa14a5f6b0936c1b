/*
 * Hooks the history windows into the main window. It adds 查看 → 修改记录…, enabled after login, which
 * shows one HistoryWindow for the book, session and base place. It also answers the calendar's
 * dayHistoryRequested by opening that day's history with the main window's undo stack. Both
 * handlers do nothing while no book is open.
 */
#include "history/HistoryMenu.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "calendar/MonthCalendar.h"
#include "history/DayHistoryWindow.h"
#include "history/HistoryWindow.h"

#include <QAction>

namespace vantrel
{

void AttachHistory(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuView"), QStringLiteral("actionHistory"),
                                    QStringLiteral("修改记录…"));
    EnableAfterLogin(window, action);
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        if (window.book())
            ShowSingleWindow<HistoryWindow>(window, *window.book(), window.session(), window.places().base,
                                            &window);
    });
    QObject::connect(&window.calendar(), &MonthCalendar::dayHistoryRequested, &window,
                     [&window](const QString& employee, const QDate& day) {
                         if (window.book())
                             OpenDayHistory(*window.book(), window.undoStack(), employee, day, &window);
                     });
}

} // namespace vantrel
