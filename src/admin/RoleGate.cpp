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
        {QStringLiteral("actionUndo"), Action::RecordDays},
        {QStringLiteral("actionRedo"), Action::RecordDays},
    };
    return actions;
}

QString tipFor(const Session& session, Action need)
{
    return !session.isLoggedIn() || session.allows(need) ? QString() : RoleTip(session.role(), need);
}

} // namespace

Action MenuItemAction(const QString& objectName)
{
    return menuItemActions().value(objectName, Action::View);
}

void ShowRoleTip(QAction* action, const Session& session, Action need)
{
    const QString tip = tipFor(session, need);
    action->setToolTip(tip.isEmpty() ? action->text() : tip);
    action->setStatusTip(tip);
}

void FollowRole(QWidget* control, const Session& session, Action need)
{
    const auto apply = [control, &session, need] {
        control->setEnabled(session.allows(need));
        control->setToolTip(tipFor(session, need));
    };
    QObject::connect(&session, &Session::roleChanged, control, apply);
    QObject::connect(&session, &Session::loggedInChanged, control, apply);
    apply();
}

} // namespace vantrel
