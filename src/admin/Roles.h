#pragma once

// What each kind of account may do. An account has one role; a window, a menu item and every write
// of the book ask RoleAllows before they act. Widget-free.

#include <QString>
#include <optional>

namespace vantrel
{

enum class Role {
    Administrator, // 管理员: everything
    Clerk,         // 录入员: records days, remarks and punch imports
    Viewer,        // 只读: views, statistics, summaries, exports and prints
};

enum class Action {
    RecordDays,
    Remarks,
    PunchImport,
    EmployeeRecords,
    Legend,
    LeaveKinds, // kinds of leave and the leave rules
    PunchRules,
    Holidays,
    Options, // the welcome panel and the other settings of the book
    Backup,
    Restore,
    Server, // connecting to a server, going back to the file, copying the file to a server
    Accounts,
    PurgeHistory,
    View, // viewing, statistics, summaries, exports and prints
};

// Every role and action, for tables of cases.
inline constexpr Role AllRoles[] = {Role::Administrator, Role::Clerk, Role::Viewer};
inline constexpr Action AllActions[] = {
    Action::RecordDays, Action::Remarks,    Action::PunchImport, Action::EmployeeRecords, Action::Legend,
    Action::LeaveKinds, Action::PunchRules, Action::Holidays,    Action::Options,         Action::Backup,
    Action::Restore,    Action::Server,     Action::Accounts,    Action::PurgeHistory,    Action::View};

bool RoleAllows(Role role, Action action);

// The role's name as the user sees it: 管理员, 录入员, 只读.
QString RoleName(Role role);
// The role of a name RoleName gives; none for any other text.
std::optional<Role> RoleFromName(const QString& name);
// How the role is stored: "admin", "clerk", "viewer"; RoleFromKey reads it back.
QString RoleKey(Role role);
std::optional<Role> RoleFromKey(const QString& key);

// Why the book refused `action` to `role`: "当前账户（只读）不能修改考勤记录。".
QString RefusalText(Role role, Action action);
// The tip of a control `role` may not use: "只读账户不能修改" or "需要管理员权限".
QString RoleTip(Role role, Action action);

} // namespace vantrel
