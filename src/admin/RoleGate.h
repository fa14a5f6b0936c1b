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

// Whether a control usable before the login stays so until an account logs in.
enum class BeforeLogin { Locked, Open };

// Whether the session may use a control that needs `need`: before the login only when `before`
// is Open, afterwards when the role of the account logged in allows it.
bool MayUse(const Session& session, Action need, BeforeLogin before = BeforeLogin::Locked);
// Why the account logged in may not do `need` ("只读账户不能修改"); empty when it may, and before
// the login.
QString RefusedTip(const Session& session, Action need);

// Sets the tip of `action` for the session's role: why it is disabled, or nothing.
void ShowRoleTip(QAction* action, const Session& session, Action need);

// Keeps `control` enabled only while MayUse, following every login and change of role; while
// disabled its tip says why, otherwise it shows its own tip.
void FollowRole(QWidget* control, const Session& session, Action need,
                BeforeLogin before = BeforeLogin::Locked);

} // namespace vantrel
