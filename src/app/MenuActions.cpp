#include "app/MenuActions.h"

#include "admin/RoleGate.h"
#include "app/MainWindow.h"
#include "model/Session.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vantrel
{
namespace
{

// The actions usable before the administrator has logged in (the legend, as its strip is).
const QStringList OpenBeforeLogin = {QStringLiteral("actionQuit"), QStringLiteral("actionHelp"),
                                     QStringLiteral("actionAbout"), QStringLiteral("actionLegend")};

// An action's two conditions, kept on the action itself.
const char* const WaitsForLogin = "vantrelWaitsForLogin";
const char* const SuitsBook = "vantrelSuitsBook";

void applyConditions(MainWindow& window, QAction* action)
{
    const QVariant suitsBook = action->property(SuitsBook);
    const bool suits = !suitsBook.isValid() || suitsBook.toBool();
    const bool waits = action->property(WaitsForLogin).toBool();
    // An item that waits for the login then follows the role of the account logged in.
    const Session& session = window.session();
    const Action need = MenuItemAction(action->objectName());
    const bool allowed = session.isLoggedIn() && session.allows(need);
    if (waits)
        ShowRoleTip(action, session, need);
    action->setEnabled(suits && (!waits || allowed));
}

} // namespace

QAction* AddMenuAction(MainWindow& window, const QString& menuName, const QString& objectName,
                       const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, &window);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    if (QMenu* menu = window.menu(menuName))
        menu->addAction(action);
    window.addAction(action);
    return action;
}

void EnableAfterLogin(MainWindow& window, QAction* action)
{
    if (action->property(WaitsForLogin).toBool())
        return;
    action->setProperty(WaitsForLogin, true);
    QObject::connect(&window.session(), &Session::loggedInChanged, action,
                     [&window, action] { applyConditions(window, action); });
    QObject::connect(&window.session(), &Session::roleChanged, action,
                     [&window, action] { applyConditions(window, action); });
    applyConditions(window, action);
}

void FitActionToBook(MainWindow& window, QAction* action, bool suits)
{
    action->setProperty(SuitsBook, suits);
    applyConditions(window, action);
}

void GateMenusUntilLogin(MainWindow& window)
{
    QList<QAction*> actions = window.actions();
    const auto menus = window.menuBar()->findChildren<QMenu*>();
    for (QMenu* menu : menus) {
        actions += menu->actions();
        // A disabled item's tip says why (the role of the account logged in).
        menu->setToolTipsVisible(true);
    }
    for (QAction* action : std::as_const(actions)) {
        if (!action->isSeparator() && !action->menu() && !OpenBeforeLogin.contains(action->objectName()))
            EnableAfterLogin(window, action);
    }
}

} // namespace vantrel
