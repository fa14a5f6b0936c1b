/*
 * Account upkeep for the attendance book: the role check that gates each change, logging in,
 * changing passwords, and keeping the account list. addAccount, changeAccount,
 * resetAccountPassword and removeAccount first ask allows(Action::Accounts). They then pass the
 * open database to the store call and route a store failure through failedWrite. They emit
 * accountsChanged only after the call succeeds. logIn remembers the last account that logged in,
 * and changeOwnPassword tells the store whether the caller is that proven account.
 */
#include "model/AttendanceBook.h"

#include "store/Password.h"
#include "store/RecordSet.h"

#include <algorithm>

namespace vantrel
{

// Returns true when the current role permits the action. Otherwise the refusal text for that role
// and action goes to error through Fail, and Fail's result is returned.
bool AttendanceBook::allows(Action action, QString* error) const
{
    return RoleAllows(m_role, action) || Fail(error, RefusalText(m_role, action));
}

// This is the same check for callers that also report a conflict. A refusal is never a conflict,
// so *conflict is cleared first, when given.
bool AttendanceBook::allows(Action action, bool* conflict, QString* error) const
{
    if (conflict)
        *conflict = false;
    return allows(action, error);
}

// A list whose changes all carry no status, kind 0 and no afternoon part touches only remarks and
// needs the Remarks permission. Any other list needs RecordDays. An empty list counts as remarks
// alone, because std::all_of is true on an empty range.
Action AttendanceBook::actionOf(const QVector<DayChange>& changes)
{
    const bool remarksAlone = std::all_of(changes.begin(), changes.end(), [](const DayChange& change) {
        return !change.status && change.kind == 0 && !change.afternoon;
    });
    return remarksAlone ? Action::Remarks : Action::RecordDays;
}

bool AttendanceBook::readAccounts(QVector<Account>* accounts, QString* error) const
{
    return ReadAccounts(m_db, accounts, error);
}

void AttendanceBook::recordLoginWait(const QString& account, int failedInARow, int waitSeconds)
{
    // Written as the account tried, from this PC; the password is never part of it. A failed
    // write leaves the wait itself in force (it is kept with the account).
    const HistoryChange row{
        HistoryKinds::Login,
        QStringLiteral("accounts"),
        account,
        QString(),
        QString(),
        QStringLiteral("连续 %1 次登陆失败，等待 %2 秒").arg(failedInARow).arg(waitSeconds)};
    QSqlError error;
    // The row is recorded under the account name that was tried, not under the journal's current
    // actor; only the journal's computer is kept.
    WriteHistoryAs(m_db, {account, m_journal.actor().computer}, {row}, &error);
}

LoginOutcome AttendanceBook::logIn(const QString& name, const QString& password, const QDateTime& now)
{
    // Only a successful login changes m_provenAccount. A failed one leaves the earlier proven
    // account in place.
    const LoginOutcome outcome = TryLogin(m_db, name, password, now);
    if (outcome.result == LoginResult::LoggedIn)
        m_provenAccount = name;
    // When this attempt started a wait, the wait is written to history and then announced with the
    // failure count and the length of the wait.
    if (outcome.waitStarted) {
        recordLoginWait(name, outcome.failedInARow, outcome.waitSeconds);
        emit loginWaitStarted(name, outcome.failedInARow, outcome.waitSeconds);
    }
    // The account rows change when a failure is counted or a login succeeds, so listeners reread
    // them. An attempt with failedInARow 0 that did not log in emits nothing.
    if (outcome.failedInARow > 0 || outcome.result == LoginResult::LoggedIn)
        emit accountsChanged();
    return outcome;
}

bool AttendanceBook::changeOwnPassword(const QString& name, const QString& password, QString* error)
{
    // No role check is made here. The store is told whether name is the account proven by logIn.
    if (!ChangeOwnPassword(m_db, name, name == m_provenAccount, password, error))
        return failedWrite(error);
    emit accountsChanged();
    return true;
}

bool AttendanceBook::addAccount(const QString& name, Role role, const QString& password, QString* error)
{
    if (!allows(Action::Accounts, error))
        return false;
    // An empty password is refused before any hashing or store call.
    if (password.isEmpty())
        return Fail(error, QStringLiteral("密码不能为空"));
    Account account;
    account.name = name;
    account.role = role;
    account.hash = HashPassword(password);
    // Whoever set it knows it: the account's owner chooses a password of their own at the first login.
    account.mustChange = true;
    // An empty hash means hashing failed, and nothing is stored.
    if (account.hash.isEmpty())
        return Fail(error, QStringLiteral("无法生成密码摘要"));
    if (!AddAccount(m_db, account, error))
        return failedWrite(error);
    emit accountsChanged();
    return true;
}

bool AttendanceBook::changeAccount(const QString& name, Role role, bool disabled, QString* error)
{
    if (!allows(Action::Accounts, error))
        return false;
    if (!ChangeAccount(m_db, name, role, disabled, error))
        return failedWrite(error);
    emit accountsChanged();
    return true;
}

bool AttendanceBook::resetAccountPassword(const QString& name, const QString& password, QString* error)
{
    if (!allows(Action::Accounts, error))
        return false;
    if (password.isEmpty())
        return Fail(error, QStringLiteral("密码不能为空"));
    if (!SetAccountPassword(m_db, name, HashPassword(password), true, error))
        return failedWrite(error);
    emit accountsChanged();
    return true;
}

// This is role-checked like the other account changes. Whether the named account may go is decided
// by RemoveAccount.
bool AttendanceBook::removeAccount(const QString& name, QString* error)
{
    if (!allows(Action::Accounts, error))
        return false;
    if (!RemoveAccount(m_db, name, error))
        return failedWrite(error);
    emit accountsChanged();
    return true;
}

} // namespace vantrel
