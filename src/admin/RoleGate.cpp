/*
 * Gates controls and menu items on a Session: menuItemActions maps each menu item's objectName to
 * the Action it needs, MayUse decides whether a control is enabled, and RefusedTip gives the
 * refusal tip, but only once someone has logged in. FollowRole saves a control's own tooltip in a
 * dynamic property on its first call, then reapplies the enabled state and tip now and on every
 * roleChanged and loggedInChanged signal.
 */
#include "admin/RoleGate.h"

#include "model/Session.h"

#include <QAction>
#include <QHash>
#include <QWidget>

namespace vantrel
{
namespace
{

const QHash<QString, Action>& menuItemActions()
{
    // Built once, on the first call. Several items share one Action: all three server items need
    // Server, and Undo and Redo both need RecordDays.
    static const QHash<QString, Action> actions = {
        {QStringLiteral("actionBackupNow"), Action::Backup},
        {QStringLiteral("actionRestore"), Action::Restore},
        {QStringLiteral("actionConnectServer"), Action::Server},
        {QStringLiteral("actionUseLocalFile"), Action::Server},
        {QStringLiteral("actionMigrateToServer"), Action::Server},
        {QStringLiteral("actionImportPunches"), Action::PunchImport},
        {QStringLiteral("actionHolidays"), Action::Holidays},
        {QStringLiteral("actionLeaveRules"), Action::LeaveKinds},
        {QStringLiteral("actionPunchRules"), Action::PunchRules},
        {QStringLiteral("actionAccounts"), Action::Accounts},
        {QStringLiteral("actionPayPeriod"), Action::Options},
        {QStringLiteral("actionUndo"), Action::RecordDays},
        {QStringLiteral("actionRedo"), Action::RecordDays},
    };
    return actions;
}

// The tip a control had of its own, kept while a refusal's tip stands in its place.
const char* const OwnTip = "vantrelOwnTip";

} // namespace

bool MayUse(const Session& session, Action need, BeforeLogin before)
{
    // Before the login the role is never consulted; only `before` decides.
    return session.isLoggedIn() ? session.allows(need) : before == BeforeLogin::Open;
}

QString RefusedTip(const Session& session, Action need)
{
    // Empty before the login, so a locked control keeps its own tip until someone logs in.
    return !session.isLoggedIn() || session.allows(need) ? QString() : RoleTip(session.role(), need);
}

Action MenuItemAction(const QString& objectName)
{
    return menuItemActions().value(objectName, Action::View);
}

void ShowRoleTip(QAction* action, const Session& session, Action need)
{
    const QString tip = RefusedTip(session, need);
    // With no refusal the tooltip falls back to the action's text, and the status tip is cleared.
    action->setToolTip(tip.isEmpty() ? action->text() : tip);
    action->setStatusTip(tip);
}

void FollowRole(QWidget* control, const Session& session, Action need, BeforeLogin before)
{
    // Only the first call saves the tip, so calling again while a refusal tip is showing does not
    // save that tip as the control's own.
    if (!control->property(OwnTip).isValid())
        control->setProperty(OwnTip, control->toolTip());
    const auto apply = [control, &session, need, before] {
        const QString refused = RefusedTip(session, need);
        control->setEnabled(MayUse(session, need, before));
        control->setToolTip(refused.isEmpty() ? control->property(OwnTip).toString() : refused);
    };
    // The control is the connection's context, so the updates stop when it is destroyed.
    QObject::connect(&session, &Session::roleChanged, control, apply);
    QObject::connect(&session, &Session::loggedInChanged, control, apply);
    // Applied once now, so the state is right before any signal arrives.
    apply();
}

} // namespace vantrel
