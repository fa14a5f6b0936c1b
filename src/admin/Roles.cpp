/*
 * Decides what each Role may do and gives the role's text forms. The Names table pairs each role
 * with the name users see and the key it is stored under, and lookups scan it in both directions.
 * Refusal texts and tips are built from the role name and a phrase naming what the action changes.
 */
#include "admin/Roles.h"

namespace vantrel
{
namespace
{

struct RoleNames {
    Role role;
    const char16_t* name;
    const char* key;
};
// Three entries. A lookup that finds no match returns an empty string or nullopt.
constexpr RoleNames Names[] = {
    {Role::Administrator, u"管理员", "admin"},
    {Role::Clerk, u"录入员", "clerk"},
    {Role::Viewer, u"只读", "viewer"},
};

// What a change of each action touches, for the refusal.
QString subjectOf(Action action)
{
    switch (action) {
    case Action::RecordDays:
        return QStringLiteral("修改考勤记录");
    case Action::Remarks:
        return QStringLiteral("修改备注");
    case Action::PunchImport:
        return QStringLiteral("导入打卡记录");
    case Action::EmployeeRecords:
        return QStringLiteral("修改员工档案");
    case Action::Legend:
        return QStringLiteral("修改图例");
    case Action::LeaveKinds:
        return QStringLiteral("修改假别和假期规则");
    case Action::PunchRules:
        return QStringLiteral("修改打卡规则");
    case Action::Holidays:
        return QStringLiteral("修改节假日");
    case Action::Options:
        return QStringLiteral("修改设置");
    case Action::Backup:
        return QStringLiteral("备份数据");
    case Action::Restore:
        return QStringLiteral("从备份恢复");
    case Action::Server:
        return QStringLiteral("连接或迁移服务器");
    case Action::Accounts:
        return QStringLiteral("管理账户");
    case Action::PurgeHistory:
        return QStringLiteral("清除修改记录");
    case Action::View:
        return QStringLiteral("查看考勤");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace

bool RoleAllows(Role role, Action action)
{
    switch (role) {
    case Role::Administrator:
        return true;
    case Role::Clerk:
        // A clerk gets exactly these four actions, and every other action is refused.
        return action == Action::RecordDays || action == Action::Remarks || action == Action::PunchImport ||
               action == Action::View;
    case Role::Viewer:
        return action == Action::View;
    }
    // Reached only for a role value outside the enum.
    return false;
}

QString RoleName(Role role)
{
    for (const RoleNames& names : Names) {
        if (names.role == role)
            return QString::fromUtf16(names.name);
    }
    return {};
}

std::optional<Role> RoleFromName(const QString& name)
{
    for (const RoleNames& names : Names) {
        // An exact, case-sensitive match against the visible names.
        if (name == QString::fromUtf16(names.name))
            return names.role;
    }
    return std::nullopt;
}

QString RoleKey(Role role)
{
    for (const RoleNames& names : Names) {
        if (names.role == role)
            return QLatin1String(names.key);
    }
    return {};
}

std::optional<Role> RoleFromKey(const QString& key)
{
    for (const RoleNames& names : Names) {
        // An exact, case-sensitive match against the stored keys, e.g. "admin" gives Administrator
        // and "Admin" gives nullopt.
        if (key == QLatin1String(names.key))
            return names.role;
    }
    return std::nullopt;
}

QString RefusalText(Role role, Action action)
{
    // For example, Clerk with Accounts gives "当前账户（录入员）不能管理账户。".
    return QStringLiteral("当前账户（%1）不能%2。").arg(RoleName(role), subjectOf(action));
}

QString RoleTip(Role role, Action action)
{
    // A clerk may record; what a viewer may not is every change.
    if (role == Role::Viewer && RoleAllows(Role::Clerk, action))
        return QStringLiteral("只读账户不能修改");
    // Every other refusal. This covers any refusal of a clerk, and a viewer refused an action a
    // clerk may not do either. For example, Viewer with Backup: a clerk may not back up, so the
    // tip is this one.
    return QStringLiteral("需要管理员权限");
}

} // namespace vantrel
