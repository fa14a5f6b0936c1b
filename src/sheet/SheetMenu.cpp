/*
 * Adds the View menu's 全员考勤表 action to the main window and opens the team sheet for the month the
 * main window shows. The action is enabled only after login, and OpenTeamSheet also refuses
 * without a login. Requests from the sheet for the summary or the leave balance are routed back
 * through the main window to open those windows.
 */
#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "calendar/MonthGrid.h"
#include "export/SummaryWindow.h"
#include "leave/LeaveBalanceWindow.h"
#include "model/Session.h"
#include "sheet/SheetWindow.h"

#include <QAction>
#include <QComboBox>

namespace vantrel
{
namespace
{

// The month the main window's calendar shows.
QDate shownMonth(MainWindow& window)
{
    // The month is read back from the combo box text, so it follows whatever month the user picked
    // there.
    return FirstDayOfMonthText(window.monthList()->currentText());
}

void openFromMainWindow(MainWindow& window)
{
    // With no book open the action does nothing.
    if (!window.book())
        return;
    SheetWindow* sheet = OpenTeamSheet(*window.book(), window.localSettings(), window.session(),
                                       window.places(), &window, shownMonth(window));
    if (!sheet)
        return;
    // Wired once, whether the sheet is new or was brought to the front.
    QObject::disconnect(sheet, &SheetWindow::summaryRequested, &window, nullptr);
    QObject::connect(sheet, &SheetWindow::summaryRequested, &window, [&window](const QDate& monthStart) {
        // The lambda calls window.book() when the signal fires, so it uses the book open at that
        // moment.
        OpenSummary(*window.book(), window.localSettings(), window.places(), monthStart, &window);
    });
    QObject::disconnect(sheet, &SheetWindow::leaveBalanceRequested, &window, nullptr);
    QObject::connect(sheet, &SheetWindow::leaveBalanceRequested, &window,
                     [&window](const QString& employee, int year) {
                         OpenLeaveBalance(*window.book(), &window, employee, year);
                     });
}

} // namespace

void AttachTeamSheet(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuView"), QStringLiteral("actionTeamSheet"),
                                    QStringLiteral("全员考勤表"), QKeySequence(Qt::CTRL | Qt::Key_T));
    EnableAfterLogin(window, action);
    QObject::connect(action, &QAction::triggered, &window, [&window] { openFromMainWindow(window); });
}

SheetWindow* OpenTeamSheet(AttendanceBook& book, LocalSettings& settings, const Session& session,
                           const DataPlaces& places, QWidget* parent, const QDate& month)
{
    // A null return tells the caller no sheet was shown.
    if (!session.isLoggedIn())
        return nullptr;
    // Only one sheet window is kept per parent, and a second call returns that window.
    return ShowSingleWindow<SheetWindow>(*parent, book, session, settings, places, parent, month);
}

} // namespace vantrel
