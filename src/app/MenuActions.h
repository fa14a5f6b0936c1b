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

// Keeps `action` usable only while the employee list is (that is, after the administrator's login).
void EnableAfterLogin(MainWindow& window, QAction* action);

} // namespace vantrel
