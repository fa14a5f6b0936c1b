#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "model/Session.h"
#include "sheet/SheetWindow.h"

#include <QAction>

namespace vantrel
{

void AttachTeamSheet(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuView"), QStringLiteral("actionTeamSheet"),
                                    QStringLiteral("全员考勤表"), QKeySequence(Qt::CTRL | Qt::Key_T));
    EnableAfterLogin(window, action);
    QObject::connect(action, &QAction::triggered, &window, [&window] { OpenTeamSheet(window); });
}

void OpenTeamSheet(MainWindow& window)
{
    if (!window.session().isLoggedIn() || !window.book())
        return;
    ShowSingleWindow<SheetWindow>(window);
}

} // namespace vantrel
