#pragma once

#include <QKeySequence>
#include <QString>

class QAction;

namespace vantrel
{

class MainWindow;

// Adds an action to the main window's menu named `menuName` (its objectName) and to the window
// itself, so its shortcut works while the main window is active.
QAction* AddMenuAction(MainWindow& window, const QString& menuName, const QString& objectName,
                       const QString& text, const QKeySequence& shortcut = {});

// Keeps `action` usable only while the administrator is logged in (the window's session).
void EnableAfterLogin(MainWindow& window, QAction* action);

// Whether `action` suits the open book (a local file or a server). It is enabled when it suits the
// book and, where it waits for the login, the administrator is logged in.
void FitActionToBook(MainWindow& window, QAction* action, bool suits);

// Makes every action of the main window and its menus wait for the login, except those usable
// before it: 退出, the 帮助 menu's and 设置 → 图例…. Run once every subsystem has added its actions.
void GateMenusUntilLogin(MainWindow& window);

} // namespace vantrel
