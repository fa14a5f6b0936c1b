#pragma once

// Menu items and controls that follow the role of the account logged in: one the role may not use
// is disabled, its tip saying why (RoleTip). Before the login the login gate (app/MenuActions)
// decides alone.

#include "admin/Roles.h"

#include <QString>

class QAction;
class QWidget;

namespace vantrel
{

class Session;

// What a menu item of the main window does, by its objectName; View for an item not named here.
Action MenuItemAction(const QString& objectName);

// Sets the tip of `action` for the session's role: why it is disabled, or nothing.
void ShowRoleTip(QAction* action, const Session& session, Action need);

// Keeps `control` enabled only while the session's role allows `need` (and an account is logged
// in), with the tip saying why not.
void FollowRole(QWidget* control, const Session& session, Action need);

} // namespace vantrel
